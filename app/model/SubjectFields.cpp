/*
 * Validates a subject's number, name and weight, each check returning an empty string for a good
 * value or else a translated message; CheckName uses the local CharacterAt helper to quote the
 * first character that cannot be stored.
 */
#include "app/model/SubjectFields.h"

#include <cfloat>
#include <cmath>

#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "platform/UserText.h"

namespace {

// The UTF-8 character that starts at text[at], whole.
std::string CharacterAt(const std::string& text, std::size_t at) {
    // The lead byte sets the length: 0xF0 and up takes four bytes, 0xE0 three, 0xC0 two, anything
    // lower one; substr stops at the text's end if the character is cut short.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return text.substr(at, length);
}

}  // namespace

std::string SubjectFields::CheckNumber(int64_t number) {
    // The parameter is int64 so that an entry beyond int32 is refused instead of wrapping; only
    // kLowestNumber to INT32_MAX passes.
    if (number < kLowestNumber || number > INT32_MAX) {
        return UserText("SubjectFields", "被験者番号が正しくありません。");
    }
    return {};
}

std::string SubjectFields::CheckName(const std::string& name) {
    if (name.empty()) {
        return UserText("SubjectFields", "被験者名が正しくありません。");
    }
    // The name goes into the CP932 settings and result files and must come back as typed.
    const std::size_t bad = Cp932Text::FindUnencodable(name);
    if (bad != std::string::npos) {
        return FormatText(UserText("SubjectFields",
                                   "被験者名に保存できない文字「%s」が含まれています。"
                                   "別の文字に置き換えてください。"),
                          CharacterAt(name, bad).c_str());
    }
    if (name.find_first_of("\r\n") != std::string::npos) {
        return UserText("SubjectFields", "被験者名に改行は使えません。");
    }
    return {};
}

std::string SubjectFields::CheckWeight(double weight) {
    // The negated comparison also refuses NaN, and anything above FLT_MAX is refused because a
    // weight larger than that cannot be held as a float.
    if (!(weight > 0.0) || !std::isfinite(weight) || weight > FLT_MAX) {
        return UserText("SubjectFields", "被験者体重(kg)が正しくありません。");
    }
    return {};
}
