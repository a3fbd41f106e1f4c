#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class CSaltaroIniIo;
struct SaltaroSettings;

// Every key of the settings file, in the order a new file lists them, with the member that holds
// it, how its text is read and written, the count of an indexed setting and the document's own
// limit before a value is written back. Reading the file into the settings, writing them back,
// a new file and the command line's printout all walk this one table; the store's validating
// setters (CSaltaroIniIo) stay the only way a value gets into the file.
//
// Indexed rows that share a count key form a group walked index by index: for each index, every
// row of the group ("グラフフラグ1", "グラフレンジタイプ1", …, then "グラフフラグ2", …).
class SettingsTable {
public:
    // kByte: decimal, held in 8 bits (the low 8 bits of what is read). kUnsigned: decimal.
    // kNumber: a signed number that the file holds as the unsigned reading of its 32 bits (and the
    // printout shows signed). kSigned: decimal with its sign. kFloat: the general format.
    // kBool: "true" or "false". kText: as it stands.
    enum class Kind { kByte, kUnsigned, kNumber, kSigned, kFloat, kBool, kText };

    // One value on its way between a member and a setter: uint32_t for kByte and kUnsigned,
    // int32_t for kNumber and kSigned, float, bool, std::string for kText.
    using Value = std::variant<uint32_t, int32_t, float, bool, std::string>;

    // The document's own test before it writes a value back. A value that fails is reported with
    // the setting's code and the file keeps its entry.
    struct WriteBackLimit {
        enum class Rule { kNone, kNotZero, kAbove, kAtLeast };
        Rule rule = Rule::kNone;
        double bound = 0.0;

        bool Allows(const Value& value) const;
    };

    struct Row {
        std::string_view key;  // an indexed setting's base key
        Kind kind = Kind::kText;
        int32_t code = 0;           // the store's code for this key
        std::string_view countKey;  // indexed settings: the key of their count; empty otherwise
        std::size_t slots = 0;      // indexed settings: how many entries the document holds
        std::string_view absent;    // a key missing from the file reads as this text
        WriteBackLimit limit;
        // A count held at most this high after reading (0: held as read).
        std::size_t heldAtMost = 0;
        // A count read at least this high is held at heldAtMost (0: never raised); the entries
        // it gains read as a new file's.
        std::size_t raisedFrom = 0;
        // A new file's text where it differs from the member's start value (always for keys the
        // document does not hold); nullptr: the start value.
        const char* newFileText = nullptr;
        // False: never read back; every start begins with the member's start value.
        bool restored = true;
        // The member (both nullptr for a key the document does not hold) and the setter.
        Value (*get)(const SaltaroSettings& settings, std::size_t slot) = nullptr;
        void (*assign)(SaltaroSettings& settings, std::size_t slot, const Value& value) = nullptr;
        bool (*set)(CSaltaroIniIo& store, uint32_t index, const Value& value,
                    int32_t& error) = nullptr;

        bool Held() const { return get != nullptr; }
        bool Indexed() const { return !countKey.empty(); }

        constexpr Row WriteBackAtLeast(double bound) const {
            return WithLimit({WriteBackLimit::Rule::kAtLeast, bound});
        }
        constexpr Row WriteBackNotZero() const {
            return WithLimit({WriteBackLimit::Rule::kNotZero, 0.0});
        }
        constexpr Row WriteBackAbove(double bound) const {
            return WithLimit({WriteBackLimit::Rule::kAbove, bound});
        }
        constexpr Row HeldAtMost(std::size_t most) const {
            Row row = *this;
            row.heldAtMost = most;
            return row;
        }
        constexpr Row RaisedFrom(std::size_t least) const {
            Row row = *this;
            row.raisedFrom = least;
            return row;
        }
        // The count held for a count read from the file.
        constexpr uint32_t HeldCountOf(uint32_t read) const {
            if (heldAtMost == 0) {
                return read;
            }
            const bool raised = raisedFrom != 0 && read >= raisedFrom;
            return raised || read > heldAtMost ? static_cast<uint32_t>(heldAtMost) : read;
        }
        constexpr Row NewFile(const char* text) const {
            Row row = *this;
            row.newFileText = text;
            return row;
        }
        constexpr Row NotRestored() const {
            Row row = *this;
            row.restored = false;
            return row;
        }

    private:
        constexpr Row WithLimit(WriteBackLimit writeBack) const {
            Row row = *this;
            row.limit = writeBack;
            return row;
        }
    };

    static std::span<const Row> Rows();
    // The row of a (base) key or of a store code; nullptr when there is none.
    static const Row* Find(std::string_view key);
    static const Row* FindByCode(int32_t code);

    // A value read from its text as the kind reads it.
    static Value Parse(Kind kind, std::string_view text);
    // The value's text as the printout shows it; false when it does not fit the scratch size.
    static bool Format(Kind kind, const Value& value, std::string& text);

    // Takes every held setting from the store: an entry's text, or its absent text when the key
    // is missing; the indexed entries beyond the held count read as absent, and those a raised
    // count gains as a new file's.
    static void Load(const CSaltaroIniIo& store, SaltaroSettings& settings);
    // Gives every held setting to its setter, in table order. A value outside its write-back
    // limit, or refused by the setter, goes to report with its code; the store keeps its entry.
    static void Put(const SaltaroSettings& settings, CSaltaroIniIo& store,
                    const std::function<void(int32_t code)>& report);
    // Puts a new file's entries into the store; stops at the first refusal (error holds its code).
    static bool PutNewFile(CSaltaroIniIo& store, int32_t& error);
    // Every held setting as its full key ("グラフフラグ3") and its text, in table order; a text
    // that cannot be formatted is "?".
    static void Print(
        const SaltaroSettings& settings,
        const std::function<void(const std::string& key, const std::string& text)>& line);
};
