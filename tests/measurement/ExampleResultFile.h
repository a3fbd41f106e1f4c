#pragma once

// The worked example of a result file, and its expected bytes, shared by the result-file tests
// and the end-to-end tests of saltaro-cli recalc.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <vector>

// Independent of the program's own codec, so that the expected bytes are not its echo.
inline std::string Cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << utf8;
    out.resize(out.size() - outLeft);
    return out;
}

inline const std::vector<std::string> kExampleLines = {
    "#V1.00.01",
    "計測開始時刻,24/05/06 07:08:09,",
    "被験者番号,12",
    "被験者名,テスト",
    "被験者体重(kg),60.500",
    "被験者試技番号,3",
    "",
    "名称,,,接地時間,滞空時間,接地滞空比,跳躍高,ＲＪ指数,パワー,",
    ",,,(sec),(sec),(%),(cm),,(W),",
    "平均,,,0.230,0.510,45.192,31.907,1.403,832.448,",
    "標準偏差,,,0.020,0.010,0.048,0.013,0.176,104.662,",
    "最大値,,,0.250,0.520,50.000,33.158,1.579,937.110,",
    "最大値回,,,1,2,1,2,2,2,",
    "最大値時間,,,1.000,1.750,1.000,1.750,1.750,1.750,",
    "最小値,,,0.210,0.500,40.385,30.656,1.226,727.786,",
    "最小値回,,,2,1,2,1,1,1,",
    "最小値時間,,,1.750,1.000,1.750,1.000,1.000,1.000,",
    "",
    "データ数,2,",
    "No.,着地時間,離地時間,接地時間,滞空時間,接地滞空比,跳躍高,ＲＪ指数,パワー,",
    ",(sec),(sec),(sec),(sec),(%),(cm),,(W),",
    "1,1.000,1.250,0.250,0.500,50.000,30.656,1.226,727.786,",
    "2,1.750,1.960,0.210,0.520,40.385,33.158,1.579,937.110,",
};

// The lines as the file holds them: CP932, each ended by CR LF.
inline std::string FileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += Cp932(line) + "\r\n";
    }
    return bytes;
}
