#pragma once

#include <Qt>
#include <cstdint>

#include "app/model/CommandIds.h"

// The keys of the measurement view: Enter or F1 starts a measurement, Space or F2 stops it.
// The command a key gives; 0 for any other key.
inline uint32_t StartStopCommandForKey(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F1) {
        return kStartCommand;
    }
    if (key == Qt::Key_Space || key == Qt::Key_F2) {
        return kStopCommand;
    }
    return 0;
}
