#pragma once

#include <cstdint>

#include "device/CCommQm.h"

// CCommQm with the reader step the protocol class normally supplies, for tests of the port alone.
class TestCommQm : public CCommQm {
public:
    using CCommQm::CCommQm;
    std::uint32_t WaitEvent() override { return kNothingYet; }
};
