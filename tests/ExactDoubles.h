#pragma once

#include <cstring>
#include <limits>

// Doubles whose 15-digit text would read back as another double (the largest as
// Infinity), for tests of texts that must keep a number exactly.
inline constexpr double ExactDoubles[] = {
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    0.1 + 0.2,
    1.0 / 3,
    1e21,
    123456789012345680000.0,
    -0.0,
    0.1,
    -2.7e-9,
    123456789012345.67,
};

// The same double, bit for bit (so -0 differs from 0).
inline bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
