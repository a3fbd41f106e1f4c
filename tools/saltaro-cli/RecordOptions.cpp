/*
 * Turns the record command's arguments into settings in two stages. Parse checks only their shape:
 * known options each followed by a value, a non-empty --out, not both --count and --time, and a
 * port from 1 to 255. It keeps the other values as text and reports problems in plain English.
 * ApplyTo later converts that text onto settings obtained elsewhere. It then checks the subject
 * and the measurement as the conditions dialog does, and reports a failure with a text looked up
 * through UserText.
 */
#include "tools/saltaro-cli/RecordOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "platform/UserText.h"

namespace {

// Each message is looked up through UserText with the same "RecordOptions" context where it is
// used.
constexpr char kSubjectNumberMessage[] =
    USER_TEXT_NOOP("RecordOptions", "被験者番号が正しくありません。");
constexpr char kSubjectNameMessage[] =
    USER_TEXT_NOOP("RecordOptions", "被験者名が正しくありません。");
constexpr char kWeightMessage[] =
    USER_TEXT_NOOP("RecordOptions", "被験者体重(kg)が正しくありません。");
constexpr char kTrialMessage[] =
    USER_TEXT_NOOP("RecordOptions", "被験者試技番号が正しくありません。");
constexpr char kCountMessage[] = USER_TEXT_NOOP("RecordOptions", "測定回数が正しくありません。");
constexpr char kTimeMessage[] =
    USER_TEXT_NOOP("RecordOptions", "測定時間(sec)が正しくありません。");
constexpr char kSubjectNameTooLong[] =
    USER_TEXT_NOOP("RecordOptions", "被験者名が長すぎます（%zu バイトまで）。");
constexpr char kUnencodableName[] =
    USER_TEXT_NOOP("RecordOptions", "被験者名にShift_JIS(CP932)で表せない文字があります。");

// A whole decimal integer from min up to max; anything else (also trailing characters) fails.
bool ParseInteger(const std::string& text, long long min, long long max, long long& value) {
    // strtoll skips leading blanks and takes a sign, so " 7" parses as 7. "7x" fails at *end, and
    // a number beyond long long fails through ERANGE.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // Cleared first, since strtoll sets errno only when it fails.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= min && value <= max;
}

bool ParsePositiveFloat(const std::string& text, float& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    // "0" and "-2" fail the sign test, "nan" and "inf" fail isfinite, and "1e50" overflows with
    // ERANGE.
    return errno == 0 && *end == '\0' && std::isfinite(value) && value > 0.0f;
}

bool TakeValue(const std::vector<std::string>& args, size_t& i, std::optional<std::string>& slot,
               std::string& error) {
    // Only an option given as the last argument lacks a value. The next argument is taken even if
    // it looks like an option, so "--out --port" sets the output to "--port".
    if (i + 1 >= args.size()) {
        error = "option " + args[i] + " needs a value";
        return false;
    }
    slot = args[++i];
    return true;
}

// The subject as the dialog's steps 1 to 4 check it.
bool CheckSubject(SaltaroSettings& settings, std::string& message) {
    // The first failing check decides the message. This runs on the merged settings, so values
    // that no option gave are checked too.
    if (settings.subjectNumber < 1) {
        message = UserText("RecordOptions", kSubjectNumberMessage);
        return false;
    }
    if (settings.subjectName.empty()) {
        message = UserText("RecordOptions", kSubjectNameMessage);
        return false;
    }
    if (!Cp932Text::CanEncode(settings.subjectName)) {
        message = UserText("RecordOptions", kUnencodableName);
        return false;
    }
    if (!CJumpResultIo::SubjectNameFits(settings.subjectName)) {
        message = FormatText(UserText("RecordOptions", kSubjectNameTooLong),
                             CJumpResultIo::kMaxSubjectNameBytes);
        return false;
    }
    // Written as a negated comparison so that a NaN weight fails as well.
    if (!(settings.subjectWeight > 0.0f)) {
        message = UserText("RecordOptions", kWeightMessage);
        return false;
    }
    if (settings.trialNumber < 1) {
        message = UserText("RecordOptions", kTrialMessage);
        return false;
    }
    return true;
}

}  // namespace

const char* RecordOptions::Usage() {
    return "record --out FILE [--port N] [--count N | --time S] [--subject-number N] "
           "[--subject-name TEXT] [--weight KG] [--trial N]";
}

bool RecordOptions::Parse(const std::vector<std::string>& args, RecordOptions& options,
                          std::string& error) {
    std::optional<std::string> out;
    std::optional<std::string> port;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every known option takes exactly one value. Given twice, the later value replaces the
        // earlier one.
        std::optional<std::string>* slot = nullptr;
        if (arg == "--out") {
            slot = &out;
        } else if (arg == "--port") {
            slot = &port;
        } else if (arg == "--count") {
            slot = &options.count;
        } else if (arg == "--time") {
            slot = &options.time;
        } else if (arg == "--subject-number") {
            slot = &options.subjectNumber;
        } else if (arg == "--subject-name") {
            slot = &options.subjectName;
        } else if (arg == "--weight") {
            slot = &options.weight;
        } else if (arg == "--trial") {
            slot = &options.trial;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        if (!TakeValue(args, i, *slot, error)) {
            return false;
        }
    }
    // An explicit empty value, as in --out "", is refused like a missing one.
    if (!out || out->empty()) {
        error = "--out FILE is required";
        return false;
    }
    options.outPath = *out;
    // Checked only after the loop, so the order of the two options does not matter.
    if (options.count && options.time) {
        error = "--count and --time exclude each other";
        return false;
    }
    // Only the port is converted here. The other values wait for ApplyTo, which has the settings
    // they override.
    if (port) {
        long long number = 0;
        if (!ParseInteger(*port, 1, 255, number)) {
            error = "--port takes a port number from 1 to 255";
            return false;
        }
        options.port = static_cast<int>(number);
    }
    return true;
}

bool RecordOptions::ApplyTo(SaltaroSettings& settings, std::string& message) const {
    long long number = 0;
    // These bounds keep the casts below in range. For example, 4294967296 fails the count check
    // instead of wrapping to 0.
    const long long int32Max = std::numeric_limits<int32_t>::max();
    const long long uint32Max = std::numeric_limits<uint32_t>::max();
    if (subjectNumber) {
        if (!ParseInteger(*subjectNumber, 1, int32Max, number)) {
            message = UserText("RecordOptions", kSubjectNumberMessage);
            return false;
        }
        settings.subjectNumber = static_cast<int32_t>(number);
    }
    if (subjectName) {
        settings.subjectName = *subjectName;
    }
    // The value is parsed straight into the settings' weight.
    if (weight && !ParsePositiveFloat(*weight, settings.subjectWeight)) {
        message = UserText("RecordOptions", kWeightMessage);
        return false;
    }
    if (trial) {
        if (!ParseInteger(*trial, 1, int32Max, number)) {
            message = UserText("RecordOptions", kTrialMessage);
            return false;
        }
        settings.trialNumber = static_cast<int32_t>(number);
    }
    // This runs even when no subject option was given, so a subject taken from the settings that
    // fails the dialog's checks is refused here.
    if (!CheckSubject(settings, message)) {
        return false;
    }
    // --count comes first, though Parse has already refused the two together.
    if (count) {
        if (!ParseInteger(*count, 1, uint32Max, number)) {
            message = UserText("RecordOptions", kCountMessage);
            return false;
        }
        settings.measureType = SaltaroSettings::kMeasureByCount;
        settings.measureCount = static_cast<uint32_t>(number);
    } else if (time) {
        if (!ParseInteger(*time, 1, uint32Max, number)) {
            message = UserText("RecordOptions", kTimeMessage);
            return false;
        }
        settings.measureType = SaltaroSettings::kMeasureByTime;
        settings.measureTime = static_cast<uint32_t>(number);
    }
    // As the dialog shows them: type 1 is by count, every other type by time.
    if (settings.measureType == SaltaroSettings::kMeasureByCount) {
        // This also catches a count of 0 that came from the settings without --count.
        if (settings.measureCount < 1) {
            message = UserText("RecordOptions", kCountMessage);
            return false;
        }
    } else {
        // Any other type is rewritten to by time, so the settings passed on hold one of the two
        // types.
        settings.measureType = SaltaroSettings::kMeasureByTime;
        if (settings.measureTime < 1) {
            message = UserText("RecordOptions", kTimeMessage);
            return false;
        }
    }
    return true;
}
