/*
 * Computes pixel positions for the view's graphs, current-value panel and statistics table from
 * the client rectangle and the per-metric shown flags. The shown graphs stack top to bottom in
 * equal slots. The slots share 60 % of the client height when statistics are on and 90 %
 * otherwise, and a visible panel takes one more slot. Two helpers split the panel into cells and
 * size the countdown digit.
 */
#include "ui/ViewLayout.h"

namespace ViewLayout {

namespace {

constexpr int kTitleLineHeight = 30;
constexpr int kLastGraphExtra = 20;
constexpr int kPlotWidthMargin = 120;
constexpr int kPlotHeightMargin = 26;

}  // namespace

Result Compute(const Rect& client, const MetricCatalogue::PerMetric<bool>& shown,
               bool showCurrentValues, bool showStatistics) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int percent = showStatistics ? 60 : 90;
    int shownCount = 0;
    for (bool s : shown) {
        shownCount += s ? 1 : 0;
    }
    const int panelSlots = showCurrentValues ? 1 : 0;
    // With height 500 and statistics on, graphHeight is 300; two shown metrics plus the panel give
    // three slots of 100.
    const int graphHeight = height * percent / 100;
    // Nothing to share the height among (the dialog forbids it, a settings file may not).
    const int slot = shownCount + panelSlots > 0 ? graphHeight / (shownCount + panelSlots) : 0;

    Result result;
    int j = 0;
    for (int metric = 0; metric < static_cast<int>(shown.size()); ++metric) {
        if (!shown[metric]) {
            continue;
        }
        ++j;
        GraphPlacement g;
        g.metric = metric;
        g.x = client.left;
        // The j-th shown graph starts j-1 slots down, below a 30-pixel title line; with slot 100
        // the second graph sits at top+130.
        g.y = client.top + slot * (j - 1) + kTitleLineHeight;
        g.last = j == shownCount;
        g.width = width;
        // Only the last graph is 20 taller, which leaves room for its x-axis labels.
        g.height = slot + (g.last ? kLastGraphExtra : 0);
        g.plotWidth = width - kPlotWidthMargin;
        g.plotHeight = slot - kPlotHeightMargin;
        result.graphs.push_back(g);
    }
    if (showCurrentValues) {
        // The panel starts 40 below the last graph slot, or at top+30 when no graph is shown; with
        // slot 100 and two graphs, f is top+240.
        const int f = shownCount > 0 ? client.top + slot * shownCount + 40 : client.top + 30;
        const int margin = width * 20 / 100;
        result.currentValuePanel = {client.left + margin, f + 6, client.right - margin,
                                    f + 6 + slot - 11};
    }
    // The table top depends only on graphHeight, not on how many graphs or whether the panel is
    // shown.
    result.statisticsTop = client.top + 50 + graphHeight;
    return result;
}

std::array<Rect, 3> CurrentValueCells(const Rect& panel) {
    // For left 0 and right 400, quarter is 100 and half is 200, so the third cell gets half the
    // width.
    const int quarter = panel.left + (panel.right - panel.left) / 4;
    const int half = (panel.left + panel.right) / 2;
    return {{{panel.left, panel.top, quarter, panel.bottom},
             {quarter, panel.top, half, panel.bottom},
             {half, panel.top, panel.right, panel.bottom}}};
}

int CountdownCharHeight(int clientBottom) {
    // For a bottom of 500, 3*500/10 is 150, and 150*120/100 is 180.
    return (3 * clientBottom / 10) * 120 / 100;
}

}  // namespace ViewLayout
