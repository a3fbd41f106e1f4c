#pragma once

#include <cstdint>
#include <string>

// A file of a history folder that did not load as a result file, with the loader's coded message
// ("Error No. [-2112] : ...").
struct TrialReadFailure {
    std::string path;
    std::string fileName;
    std::int32_t code = 0;
    std::string message;
};
