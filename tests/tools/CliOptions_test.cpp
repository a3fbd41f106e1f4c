/*
 * Checks the record command's RecordOptions without starting a recording. Parse turns an argument
 * list into option fields or refuses with exactly one message. ApplyTo then validates those fields
 * into a SaltaroSettings. The Parse cases cover a missing or empty --out, options left without a
 * value, unknown or wrongly cased names, --count together with --time, and ports outside 1..255 or
 * not whole numbers. The ApplyTo cases start from fixed valid settings and expect the first
 * failing override's message. The last test shows accepted overrides landing in the settings, with
 * --time switching the measure type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/model/SaltaroSettings.h"
#include "tools/saltaro-cli/RecordOptions.h"

// The record command's options parsed and applied in the process, without a run.

namespace {

using Args = std::vector<std::string>;

// Messages are compared exactly, so rewording one in Parse means changing it here too. The first
// two cases show that an empty --out value counts the same as no --out at all. An option given as
// the last argument is refused as lacking its value.
TEST(RecordOptions, ParseRefusesWithItsMessage) {
    const struct {
        Args args;
        const char* error;
    } cases[] = {
        {{}, "--out FILE is required"},
        {{"--out", ""}, "--out FILE is required"},
        {{"--out"}, "option --out needs a value"},
        {{"--out", "a.csv", "--trial"}, "option --trial needs a value"},
        {{"--out", "a.csv", "-o"}, "unknown option -o"},
        {{"--out", "a.csv", "--Count", "3"}, "unknown option --Count"},
        {{"--out", "a.csv", "--count", "3", "--time", "4"},
         "--count and --time exclude each other"},
        {{"--out", "a.csv", "--port", "0"}, "--port takes a port number from 1 to 255"},
        {{"--out", "a.csv", "--port", "256"}, "--port takes a port number from 1 to 255"},
        {{"--out", "a.csv", "--port", "3x"}, "--port takes a port number from 1 to 255"},
        {{"--out", "a.csv", "--port", ""}, "--port takes a port number from 1 to 255"},
    };
    for (const auto& c : cases) {
        // Each argument is bracketed in the trace, so an empty argument shows as [] and [--out][]
        // can be told apart from [--out].
        std::string joined;
        for (const std::string& arg : c.args) {
            joined += "[" + arg + "]";
        }
        SCOPED_TRACE(joined);
        // A fresh options object for each case keeps one case's partial parse from leaking into
        // the next.
        RecordOptions options;
        std::string error;
        EXPECT_FALSE(RecordOptions::Parse(c.args, options, error));
        EXPECT_EQ(error, c.error);
    }
}

// Values that look like options are consumed as values. The name's text holds " --out", and --out
// takes "--port" as its path. So the later "--weight" is read as an option, and port keeps the 255
// given earlier.
TEST(RecordOptions, ParseTakesEveryOptionInAnyOrder) {
    RecordOptions options;
    std::string error;
    ASSERT_TRUE(RecordOptions::Parse({"--subject-name", "山田 --out", "--port", "255", "--time",
                                      "30", "--out", "--port", "--weight", "62.5"},
                                     options, error))
        << error;
    EXPECT_EQ(options.outPath, "--port");  // a value is taken as it stands, dashes and all
    // Only port is compared as a number here; time and weight are kept as the text given, for
    // ApplyTo to check later.
    EXPECT_EQ(options.port, 255);
    EXPECT_EQ(options.time, "30");
    // With only --time given, count stays empty, which is what lets ApplyTo choose measuring by
    // time.
    EXPECT_FALSE(options.count.has_value());
    EXPECT_EQ(options.subjectName, "山田 --out");
    EXPECT_EQ(options.weight, "62.5");
}

// The overrides are checked in the conditions dialog's order: the first failure is the one told,
// and the settings keep what came before it.
TEST(RecordOptions, ApplyToTellsTheFirstFailure) {
    // Several cases add a second override after the failing one, such as --weight -1 after number
    // 0, so the message must come from the earlier check. The bounds sit one past the type:
    // 2147483648 is 2^31, one above the largest int32, and 4294967296 is 2^32, one above the
    // largest uint32. The emoji has no CP932 code.
    const struct {
        const char* name;
        Args args;
        const char* message;
    } cases[] = {
        {"number 0", {"--subject-number", "0", "--weight", "-1"}, "被験者番号が正しくありません。"},
        {"number 1.5", {"--subject-number", "1.5"}, "被験者番号が正しくありません。"},
        {"number past 32 bits",
         {"--subject-number", "2147483648"},
         "被験者番号が正しくありません。"},
        {"empty name", {"--subject-name", ""}, "被験者名が正しくありません。"},
        {"name outside CP932",
         {"--subject-name", "😀"},
         "被験者名にShift_JIS(CP932)で表せない文字があります。"},
        {"weight 0", {"--weight", "0", "--trial", "0"}, "被験者体重(kg)が正しくありません。"},
        {"weight inf", {"--weight", "inf"}, "被験者体重(kg)が正しくありません。"},
        {"weight 62.5kg", {"--weight", "62.5kg"}, "被験者体重(kg)が正しくありません。"},
        {"trial -1", {"--trial", "-1", "--count", "0"}, "被験者試技番号が正しくありません。"},
        {"count 0", {"--count", "0"}, "測定回数が正しくありません。"},
        {"count past 32 bits", {"--count", "4294967296"}, "測定回数が正しくありません。"},
        {"time 0", {"--time", "0"}, "測定時間(sec)が正しくありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // --out a.csv is prepended so Parse always succeeds, leaving every failure in the table to
        // ApplyTo.
        Args args = {"--out", "a.csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RecordOptions options;
        std::string message;
        // Parse must accept all these values, so checking subject numbers, names, weights, trials,
        // counts and times is left entirely to ApplyTo.
        ASSERT_TRUE(RecordOptions::Parse(args, options, message)) << message;
        // The settings start from valid values, so any failure can only come from an override.
        SaltaroSettings settings;
        settings.subjectNumber = 3;
        settings.subjectName = "鈴木";
        settings.subjectWeight = 50.0f;
        settings.trialNumber = 1;
        EXPECT_FALSE(options.ApplyTo(settings, message));
        EXPECT_EQ(message, c.message);
    }
}

// The fields are set directly without Parse. The settings start measuring by count, and a time
// override must switch them to measuring by time.
TEST(RecordOptions, ApplyToPutsTheOverridesIntoTheSettings) {
    SaltaroSettings settings;
    settings.subjectName = "鈴木";
    settings.measureType = SaltaroSettings::kMeasureByCount;
    RecordOptions options;
    options.subjectNumber = "12";
    options.weight = "48.25";
    options.trial = "4";
    options.time = "45";
    std::string message;
    ASSERT_TRUE(options.ApplyTo(settings, message)) << message;
    EXPECT_EQ(settings.subjectNumber, 12);
    // The weight text becomes a float, hence the float comparison; 48.25 is exactly representable,
    // so it matches 48.25f.
    EXPECT_FLOAT_EQ(settings.subjectWeight, 48.25f);
    EXPECT_EQ(settings.trialNumber, 4);
    EXPECT_EQ(settings.measureType, SaltaroSettings::kMeasureByTime);
    // measureTime is compared with an unsigned literal, so the text "45" ends up as an unsigned
    // 45.
    EXPECT_EQ(settings.measureTime, 45u);
}

}  // namespace
