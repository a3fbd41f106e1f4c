#pragma once

// What the document needs of the measurement view after it has loaded a result file or restored
// a measurement from its journal. The
// signatures match the controller's display interface, so one view implements both.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;

    // Lays out all graphs anew, replots every measured jump, re-sorts the list, requests a repaint.
    virtual void Relayout(bool erase) = 0;
    // True from the start command until the stop has completed (countdown included): a file
    // loaded then would be mixed with the edges still arriving.
    virtual bool IsMeasurementRunning() const = 0;
    // Widens the auto-scaled graph ranges to the statistics; true when a range changed.
    virtual bool AutoScaleUpdate(bool force) = 0;
};
