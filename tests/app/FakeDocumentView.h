#pragma once

#include <array>
#include <vector>

#include "app/model/IDocumentView.h"

// The document's view for tests: records the relayouts and auto-scale updates it asks for.
class FakeDocumentView : public IDocumentView {
public:
    void Relayout(bool erase) override { relayouts.push_back(erase); }
    bool IsMeasurementRunning() const override { return measurementRunning; }
    bool AutoScaleUpdate(bool force) override {
        autoScaleUpdates.push_back(force);
        return false;
    }

    std::vector<bool> relayouts;
    std::vector<bool> autoScaleUpdates;
    bool measurementRunning = false;
};
