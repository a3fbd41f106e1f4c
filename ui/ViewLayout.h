#pragma once

// Where the view puts its graphs, the current-value panel and the table, as plain arithmetic.

#include <array>
#include <vector>

#include "measurement/MetricCatalogue.h"

namespace ViewLayout {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct GraphPlacement {
    int metric = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    bool last = false;  // the lowest graph carries the x-axis labels
};

struct Result {
    std::vector<GraphPlacement> graphs;
    Rect currentValuePanel;  // all 0 when the panel is hidden
    int statisticsTop = 0;
};

// shown[k]: graph of metric k is below グラフ数 and its flag is on.
Result Compute(const Rect& client, const MetricCatalogue::PerMetric<bool>& shown,
               bool showCurrentValues, bool showStatistics);

// The three cells of the current-value panel: jump number, landing time, height.
std::array<Rect, 3> CurrentValueCells(const Rect& panel);

// Character height of the countdown digit for a client bottom b, about 36 % of it.
int CountdownCharHeight(int clientBottom);

}  // namespace ViewLayout
