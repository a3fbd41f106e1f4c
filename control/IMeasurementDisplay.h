#pragma once

#include <cstdint>
#include <string>

// What the controller and the reply intake tell the measurement view's display. The model (the
// record, its statistics and jump list) is the document's; the display only shows it. The Qt
// view implements it; the command line and the tests implement it without a toolkit.
class IMeasurementDisplay {
public:
    virtual ~IMeasurementDisplay() = default;

    // A new series begins: the document's statistics were zeroed; the current jump number,
    // landing time and height go back to zero.
    virtual void ClearStatistics() = 0;
    // Restarts every graph's plot state and empties the sorter's rows.
    virtual void ResetPlot() = 0;
    // Whitens the whole plot area of every shown graph.
    virtual void ClearPlots() = 0;
    // Lays out all graphs anew, replots every measured jump, re-sorts the list, requests a repaint.
    virtual void Relayout(bool erase) = 0;
    // Plots jump jumpCount into every shown graph, updates the current values, appends its row.
    virtual void PlotJump(uint32_t jumpCount) = 0;
    // Adapts the effective ranges of auto-scaled graphs to the statistics; true when one changed.
    virtual bool AutoScaleUpdate(bool force) = 0;
    // Redraws the countdown picture; a countdown of 0 or less means the normal picture returns.
    virtual void PaintCountdown(int32_t countdown) = 0;
    // Invalidates the whole client area.
    virtual void Repaint(bool erase) = 0;
    // Shows the text in the status-bar pane of the device replies.
    virtual void SetReplyText(const std::string& text) = 0;
};
