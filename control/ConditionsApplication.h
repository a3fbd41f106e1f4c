#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CJumpMeasuredSorter;
class CJumpResultIo;
struct SaltaroSettings;

// How the measuring conditions reach the record and the jump list: at the view's initial update
// and at every start command. Every unusable value is reported through report, and the rest is
// applied anyway.
namespace ConditionsApplication {

using Report = std::function<void(const std::string& text)>;

// Clears the record, copies the subject into it and reserves the planned series. The planned
// jump count when the series could be reserved.
std::optional<std::uint32_t> PrepareRecord(const SaltaroSettings& settings, CJumpResultIo& record,
                                           const Report& report);

// Empties the list and takes its order, sort switch and sort column from the settings; an order
// or column outside its range is reported and left at 0.
void PrepareSorter(const SaltaroSettings& settings, CJumpMeasuredSorter& sorter,
                   const Report& report);

}  // namespace ConditionsApplication
