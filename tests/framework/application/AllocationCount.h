#pragma once

#include <cstdint>

namespace BV::Test {

// The number of allocations through operator new this test program has made so far.
uint64_t AllocationCount();

}  // namespace BV::Test
