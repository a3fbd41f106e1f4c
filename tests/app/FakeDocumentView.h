#pragma once

#include <array>
#include <vector>

#include "app/model/IDocumentView.h"
#include "measurement/JumpStatistics.h"

// The document's view for tests: holds the statistics the document fills and records the
// relayouts and auto-scale updates it asks for.
class FakeDocumentView : public IDocumentView {
public:
    JumpStatisticsSet& Statistics() override { return statistics; }
    void Relayout(bool erase) override { relayouts.push_back(erase); }
    bool IsMeasurementRunning() const override { return measurementRunning; }
    bool AutoScaleUpdate(bool force) override {
        autoScaleUpdates.push_back(force);
        return false;
    }

    JumpStatisticsSet statistics{};
    std::vector<bool> relayouts;
    std::vector<bool> autoScaleUpdates;
    bool measurementRunning = false;
};
