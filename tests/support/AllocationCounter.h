#pragma once

// Counts every heap allocation of the program that links AllocationCounter.cpp, which replaces the
// global allocation functions (plain, array and aligned). Read the count before and after the code
// under measurement; the difference is what it allocated.

#include <cstdint>

namespace AllocationCounter
{
int64_t Count();
} // namespace AllocationCounter
