/*
 * Both overloads build a CMervaldoLib, either on its default ports or on the given tty layer.
 */
#include "device/TimingDeviceFactory.h"

#include "device/CMervaldoLib.h"

std::unique_ptr<ITimingDevice> MakeTimingDevice() {
    return std::make_unique<CMervaldoLib>();
}

std::unique_ptr<ITimingDevice> MakeTimingDevice(ITtyDevice& tty) {
    return std::make_unique<CMervaldoLib>(tty);
}
