#pragma once

#include <memory>

#include "device/ITimingDevice.h"

class ITtyDevice;

// The timing device the program drives, on the system's serial ports or on the given tty layer
// (which must outlive it).
std::unique_ptr<ITimingDevice> MakeTimingDevice();
std::unique_ptr<ITimingDevice> MakeTimingDevice(ITtyDevice& tty);
