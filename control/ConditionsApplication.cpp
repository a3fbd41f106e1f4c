/*
 * Copies the measuring conditions from the settings into the record and the jump sorter. Each
 * unusable value goes to the report callback while the others are still applied. PrepareRecord
 * clears the record first, so a rejected field keeps its cleared value rather than the last
 * series' value. Only a failed time reservation makes it return nothing.
 */
#include "control/ConditionsApplication.h"

#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/MetricCatalogue.h"

namespace ConditionsApplication {

std::optional<std::uint32_t> PrepareRecord(const SaltaroSettings& settings, CJumpResultIo& record,
                                           const Report& report) {
    record.Clear();
    if (settings.subjectNumber == 0) {
        report(CJumpResultIo::ErrorText(CJumpResultIo::kErrorSubjectNumber));
    } else {
        record.subjectNumber = settings.subjectNumber;
    }
    record.SetSubjectName(settings.subjectName);
    // The test is a negated greater-than so that a NaN weight is reported too, since every
    // comparison with NaN is false.
    if (!(settings.subjectWeight > 0.0f)) {
        report(CJumpResultIo::ErrorText(CJumpResultIo::kErrorBodyWeight));
    } else {
        record.bodyWeight = settings.subjectWeight;
    }
    if (settings.trialNumber == 0) {
        report(CJumpResultIo::ErrorText(CJumpResultIo::kErrorTrialNumber));
    } else {
        record.trialNumber = settings.trialNumber;
    }
    std::uint32_t planned = 0;
    std::int32_t error = 0;
    // ReserveTimes fills planned and error. Its failure is the only case that ends PrepareRecord
    // early; the reports above never stop it.
    if (!record.ReserveTimes(settings.measureType, settings.measureCount, settings.measureTime,
                             settings.metronomeFlag ? 1 : 0, settings.rhythmType,
                             settings.rhythmValue, planned, error)) {
        report(CJumpResultIo::ErrorText(error));
        return std::nullopt;
    }
    return planned;
}

void PrepareSorter(const SaltaroSettings& settings, CJumpMeasuredSorter& sorter,
                   const Report& report) {
    // The three fields are zeroed before anything is checked, so an order or column rejected below
    // ends up 0, as the header promises.
    sorter.orderType = 0;
    sorter.sortFlag = 0;
    sorter.sortItem = 0;
    sorter.Clear();
    std::string text;
    if (settings.listOrderType == CJumpMeasuredSorter::kOrderAscending ||
        settings.listOrderType == CJumpMeasuredSorter::kOrderDescending) {
        sorter.orderType = settings.listOrderType;
    } else {
        // The sorter's own text for unusable order settings, as Sort would report it.
        CJumpMeasuredSorter::GetErrorText(CJumpMeasuredSorter::kErrorSortSettings, text);
        report(text);
    }
    sorter.sortFlag = settings.listSortFlag ? 1 : 0;
    // The sort column is 1-based: 1 through kMetricCount are accepted, and 0 or anything larger is
    // reported.
    if (settings.listSortItem >= 1 && settings.listSortItem <= MetricCatalogue::kMetricCount) {
        sorter.sortItem = settings.listSortItem;
    } else {
        CJumpMeasuredSorter::GetErrorText(CJumpMeasuredSorter::kErrorSortItemFormat, text);
        report(text);
    }
}

}  // namespace ConditionsApplication
