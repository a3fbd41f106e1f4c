#pragma once

#include <cstdint>
#include <string>

// The codes of the versioned text file and their texts, and the notice texts of file-system
// failures. CTextFileQm names them as its own.
struct TextFileErrors {
    static constexpr int32_t kErrorInvalidVersion = -1001;
    static constexpr int32_t kErrorInvalidCommentChar = -1002;
    static constexpr int32_t kErrorNoFileName = -1003;
    static constexpr int32_t kErrorAlreadyOpen = -1004;
    static constexpr int32_t kErrorOpenForRead = -1005;
    static constexpr int32_t kErrorOpenForWrite = -1006;
    static constexpr int32_t kErrorNotOpen = -1007;
    static constexpr int32_t kErrorInvalidSeek = -1008;
    static constexpr int32_t kErrorOpenedForWrite = -1009;
    static constexpr int32_t kErrorVersionFormat = -1010;
    static constexpr int32_t kErrorOpenedForRead = -1011;
    static constexpr int32_t kErrorCommentLimit = -1012;
    static constexpr int32_t kErrorLineTooLong = -1013;

    // What a failed line write shows, and a line with a character CP932 lacks.
    static constexpr const char* kDiskFullText = "Disk full.";
    static constexpr const char* kUnencodableText = "Character not convertible to CP932.";

    // "Error No. [%d] : %s" for -1013 to -1001, "Error No. [%d] : GetLastError" for a positive
    // code; false (text unchanged) for any other code.
    static bool GetErrorText(int32_t code, std::string& text);

    // The notice text for a system error number raised while a line is read or the position is
    // moved ("File not found.", "Hardware error." ...; "Unknown File Error." for any other).
    // A failed line write always shows "Disk full.".
    static const char* GetFileFailureText(int systemError);
};
