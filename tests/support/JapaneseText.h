#pragma once

#include <string>

// Whether a UTF-8 text holds kana or the common ideographs (their lead bytes are 0xE3 to 0xE9),
// as a text meant to be English must not.
inline bool HasJapanese(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0xE3 && c <= 0xE9) {
            return true;
        }
    }
    return false;
}
