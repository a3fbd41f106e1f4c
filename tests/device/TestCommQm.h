#pragma once

#include <cstdint>

#include "device/CCommQm.h"

// CCommQm with the reader step the protocol class normally supplies, for tests of the port alone.
class TestCommQm : public CCommQm {
public:
    using CCommQm::CCommQm;
    std::uint32_t WaitEvent() override { return kNothingYet; }
    // Whether received zero bytes are dropped (the protocol class turns this off).
    void SetDropNulls(bool drop) { m_dcb.fNull = drop ? 1 : 0; }
};
