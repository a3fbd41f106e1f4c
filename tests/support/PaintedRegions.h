#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <vector>

// The regions a widget was asked to paint, as an event filter installed on it sees them.
class PaintedRegions : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }

    // The pixels of all the regions seen.
    long long Area() const {
        long long area = 0;
        for (const QRegion& region : regions) {
            for (const QRect& rect : region) {
                area += static_cast<long long>(rect.width()) * rect.height();
            }
        }
        return area;
    }

    std::vector<QRegion> regions;
};
