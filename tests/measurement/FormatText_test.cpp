#include "measurement/FormatText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Short texts are formatted on the stack, longer ones into the string: both whole, at the
// boundary too.
TEST(FormatText, TextsOfEveryLengthComeOutWhole) {
    EXPECT_EQ(FormatText("%.3f cm", 27.96851), "27.969 cm");
    EXPECT_EQ(FormatText("%d 回", 17), "17 回");
    EXPECT_EQ(FormatText("%s", ""), "");
    for (const std::size_t length : {1u, 126u, 127u, 128u, 129u, 300u, 5000u}) {
        const std::string long_text(length, 'x');
        EXPECT_EQ(FormatText("%s", long_text.c_str()), long_text) << length;
        EXPECT_EQ(FormatText(std::string("[%s]"), long_text.c_str()), "[" + long_text + "]")
            << length;
    }
}

}  // namespace
