#include "measurement/Cp932Text.h"

std::string Cp932Text::ToUtf8(std::string_view cp932) {
    return std::string(cp932);
}

bool Cp932Text::FromUtf8(std::string_view utf8, std::string& cp932) {
    cp932.assign(utf8);
    return true;
}

bool Cp932Text::CanEncode(std::string_view utf8) {
    return FindUnencodable(utf8) == std::string_view::npos;
}

std::size_t Cp932Text::FindUnencodable(std::string_view) {
    return std::string_view::npos;
}

std::size_t Cp932Text::ByteLength(std::string_view utf8) {
    return utf8.size();
}

std::string Cp932Text::TruncateToBytes(std::string_view utf8, std::size_t maxBytes) {
    return std::string(utf8.substr(0, maxBytes));
}
