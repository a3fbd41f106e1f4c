// saltaro-cli's messages in the interface language: --lang (before or after the command) beats
// the locale, which gives English only when it names English. The core's error texts are the
// ones checked, as they reach the user through the catalogue.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/measurement/ExampleResultFile.h"
#include "tests/support/JapaneseText.h"
#include "tests/tools/CompletedProcess.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder holding weight.csv, a copy of the example result file whose weight
// row reads 0.
class CliLanguage : public testing::Test {
protected:
    void SetUp() override {
#ifndef SALTARO_CLI_CATALOGUE
        // GTEST_SKIP returns from SetUp, so no folder is made and the test body is skipped.
        GTEST_SKIP() << "saltaro-cli is built without Qt and so without the English catalogue";
#endif
        std::string pattern = (fs::temp_directory_path() / "cli-language-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::vector<std::string> lines = kExampleLines;
        // A weight of 0 makes recalc fail with -2105, whose text names the field in the chosen
        // language.
        lines[4] = "被験者体重(kg),0";
        std::ofstream(Path("weight.csv"), std::ios::binary) << FileBytes(lines);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        // Clears what Run set, so a LANG chosen here does not leak into later tests.
        for (const char* name : kLocaleVariables) {
            unsetenv(name);
        }
    }

    std::string Path(const std::string& name) const {
        return (m_dir / name).string();
    }

    // saltaro-cli with the arguments under a locale of LANG alone.
    CompletedProcess Run(const std::vector<std::string>& arguments, const char* lang) const {
        // All four variables are cleared so that LANGUAGE, LC_ALL or LC_MESSAGES inherited from
        // the caller cannot outrank LANG. An empty lang leaves LANG set but empty.
        for (const char* name : kLocaleVariables) {
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
        std::vector<std::string> argv = {SALTARO_CLI_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunToCompletion(argv, m_dir);
    }

    static constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    fs::path m_dir;
};

TEST_F(CliLanguage, CoreErrorTextsFollowTheOptionThenTheLocale) {
    const std::string missing = Path("missing.csv");
    const std::string weight = Path("weight.csv");
    const std::string out = Path("out.csv");
    const char* const openJa = "Error No. [-1005] : 読み込みファイルのオープンに失敗しました。\n";
    const char* const openEn = "Error No. [-1005] : The file to read could not be opened.\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* lang;
        std::string err;
    };
    // A missing input gives -1005 and the zero weight gives -2105. The C, empty and Japanese
    // locales all yield Japanese, while an en_* locale yields English. --lang beats the locale
    // both ways, whether it is written before the command or as --lang=en after it.
    const Case cases[] = {
        {{"recalc", missing, out}, "C.UTF-8", openJa},
        {{"recalc", missing, out}, "", openJa},
        {{"recalc", missing, out}, "ja_JP.UTF-8", openJa},
        {{"--lang", "en", "recalc", missing, out}, "C.UTF-8", openEn},
        {{"recalc", missing, out, "--lang=en"}, "ja_JP.UTF-8", openEn},
        {{"recalc", missing, out}, "en_GB.UTF-8", openEn},
        {{"--lang", "ja", "recalc", missing, out}, "en_US.UTF-8", openJa},
        {{"--lang", "en", "recalc", weight, out},
         "C.UTF-8",
         "Error No. [-2105] : The body weight (kg) is not valid.\n"},
        {{"recalc", weight, out}, "C.UTF-8", "Error No. [-2105] : 被験者体重(kg)が不正です。\n"},
    };
    for (const Case& c : cases) {
        const CompletedProcess run = Run(c.arguments, c.lang);
        const std::string where = c.arguments.front() + " ... LANG=" + c.lang;
        ASSERT_TRUE(run.exited) << where;
        EXPECT_EQ(run.status, 1) << where;
        EXPECT_EQ(run.err, c.err) << where;
        // Every case fails, so no output file may appear.
        EXPECT_FALSE(fs::exists(out)) << where;
    }
}

TEST_F(CliLanguage, AnUnknownLanguageIsRefusedBeforeTheCommandRuns) {
    // Covers an unknown value, --lang with nothing after it at the end, and --lang= with an empty
    // value. Each must be refused with status 1 and nothing on stdout, which shows the settings
    // command never ran.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--lang", "de", "settings"},
          std::vector<std::string>{"settings", "--lang"}, std::vector<std::string>{"--lang="}}) {
        const CompletedProcess run = Run(arguments, "C.UTF-8");
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "saltaro-cli: --lang takes ja or en\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliLanguage, EnglishHelpAndErrorsHoldNoJapanese) {
    const CompletedProcess help = Run({"--lang", "en", "--help"}, "C.UTF-8");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--lang ja|en"), std::string::npos) << help.out;
    const CompletedProcess failed =
        Run({"--lang", "en", "recalc", Path("weight.csv"), Path("o.csv")}, "C.UTF-8");
    // HasJapanese checks UTF-8 lead bytes 0xE3 to 0xE9, so any kana or common ideograph in the
    // English error fails the test.
    EXPECT_FALSE(HasJapanese(failed.err)) << failed.err;
}

}  // namespace
