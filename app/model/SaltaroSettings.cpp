/*
 * Sets a graph's effective range from its range type.
 */
#include "app/model/SaltaroSettings.h"

bool SaltaroSettings::ApplyRangeType(std::size_t graphIndex) {
    // An index past the graph arrays, or an unknown type below, changes nothing and returns false.
    if (graphIndex >= kMaxGraphs) {
        return false;
    }
    switch (graphRangeTypes[graphIndex]) {
        case kRangeAutoScale:
            effectiveUppers[graphIndex] = 1.0f;
            effectiveLowers[graphIndex] = -1.0f;
            return true;
        case kRangeUnit:
            effectiveUppers[graphIndex] = 1.0f;
            effectiveLowers[graphIndex] = 0.0f;
            return true;
        case kRangeManual:
            effectiveUppers[graphIndex] = graphRangeUppers[graphIndex];
            effectiveLowers[graphIndex] = graphRangeLowers[graphIndex];
            return true;
        default:
            return false;
    }
}
