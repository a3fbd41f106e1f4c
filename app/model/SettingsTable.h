#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

struct SaltaroSettings;

// Every key of the settings file, in the order a new file lists them, with the member that holds
// it, how its text is read and written, the values the store accepts, the count of an indexed
// setting and the document's own limit before a value is written back. Reading the file into the
// settings, writing them back, a new file and the command line's printout all walk this one
// table; the store (CSaltaroIniIo) puts every value through its row's check.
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

    // The longest value text the store formats, with its terminating zero.
    static constexpr std::size_t kScratchSize = 128;

    // A test of a value: numbers compare as their value, a text is only tested for being empty.
    struct Limit {
        enum class Rule { kNone, kNotZero, kAbove, kAtLeast, kAtMost, kBetween, kOneOf, kNotEmpty };
        Rule rule = Rule::kNone;
        double bound = 0.0;  // kAbove, kAtLeast, kAtMost; the lower bound of kBetween
        double upper = 0.0;  // kBetween
        std::span<const uint32_t> allowed;  // kOneOf

        bool Allows(const Value& value) const;

        static constexpr Limit NotZero() { return {Rule::kNotZero, 0.0, 0.0, {}}; }
        static constexpr Limit Above(double bound) { return {Rule::kAbove, bound, 0.0, {}}; }
        static constexpr Limit AtLeast(double bound) { return {Rule::kAtLeast, bound, 0.0, {}}; }
        static constexpr Limit AtMost(double bound) { return {Rule::kAtMost, bound, 0.0, {}}; }
        static constexpr Limit Between(double lower, double upper) {
            return {Rule::kBetween, lower, upper, {}};
        }
        static constexpr Limit OneOf(std::span<const uint32_t> values) {
            return {Rule::kOneOf, 0.0, 0.0, values};
        }
        static constexpr Limit NotEmpty() { return {Rule::kNotEmpty, 0.0, 0.0, {}}; }
    };
    // The document's own test before it writes a value back. A value that fails is reported with
    // the setting's code and the file keeps its entry.
    using WriteBackLimit = Limit;

    struct Row {
        std::string_view key;  // an indexed setting's base key
        Kind kind = Kind::kText;
        int32_t code = 0;  // the store's code for this key
        // The values the store accepts; an indexed key's index must also lie between 1 and the
        // count the store holds (255 while it holds none). A refused value leaves the store as
        // it was and reports the code.
        Limit accepts;
        // Set: what the store writes for any value it accepts.
        const char* storedText = nullptr;
        std::string_view countKey;  // indexed settings: the key of their count; empty otherwise
        std::size_t slotCount = 0;  // indexed settings: how many entries the document holds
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
        // The member; both nullptr for a key the document does not hold.
        Value (*get)(const SaltaroSettings& settings, std::size_t slot) = nullptr;
        void (*assign)(SaltaroSettings& settings, std::size_t slot, const Value& value) = nullptr;

        bool Held() const { return get != nullptr; }
        bool Indexed() const { return !countKey.empty(); }

        constexpr Row Accepting(Limit check) const {
            Row row = *this;
            row.accepts = check;
            return row;
        }
        constexpr Row AlwaysStored(const char* text) const {
            Row row = *this;
            row.storedText = text;
            return row;
        }
        constexpr Row WriteBackAtLeast(double bound) const {
            return WithLimit(Limit::AtLeast(bound));
        }
        constexpr Row WriteBackNotZero() const { return WithLimit(Limit::NotZero()); }
        constexpr Row WriteBackAbove(double bound) const { return WithLimit(Limit::Above(bound)); }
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

    // The text a store entry holds for an accepted value: a kNumber as the unsigned reading of
    // its 32 bits. False when the text does not fit the scratch size.
    static bool StoredText(Kind kind, const Value& value, std::string& text);
    // A new file's value of the row at an index.
    static Value NewFileValue(const Row& row, uint32_t index);

    // Calls visit(row, index) for every row in table order, indexed groups index by index up to
    // the count counts holds (index 0 for a single setting). A false from visit stops the walk
    // and is returned.
    static bool Walk(const SaltaroSettings& counts,
                     const std::function<bool(const Row& row, uint32_t index)>& visit);
    // The entry's key of a row at an index ("グラフフラグ3"; the key itself at index 0) and the
    // member's slot of the index.
    static std::string FullKey(const Row& row, uint32_t index);
    static std::size_t SlotOf(uint32_t index) { return index == 0 ? 0 : index - 1; }
    // Every held setting as its full key ("グラフフラグ3") and its text, in table order; a text
    // that cannot be formatted is "?".
    static void Print(
        const SaltaroSettings& settings,
        const std::function<void(const std::string& key, const std::string& text)>& line);
};
