#pragma once

// What the reply intake needs of the measurement's owner besides the display and the window
// services: whether a stop is under way, and a stop request when the device or the jump count
// ends the measurement.
class IMeasurementStop {
public:
    virtual ~IMeasurementStop() = default;

    // True from a stop request until the stop has completed.
    virtual bool IsStopping() const = 0;
    // Sends the stop to the device and completes it shortly after.
    virtual void RequestStop() = 0;
};
