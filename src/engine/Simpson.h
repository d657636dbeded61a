#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace Simpson {

// The composite Simpson sum over samples f(a + i*h), i = 0 .. n, n even: the ends
// weigh h/3, odd points 4h/3, even inner points 2h/3. A sample that failed (NaN)
// adds nothing.
inline double sum(const std::vector<double> &samples, double h)
{
    const std::size_t last = samples.empty() ? 0 : samples.size() - 1;
    double total = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::isnan(samples[i]))
            continue;
        const double weight = (i == 0 || i == last) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        total += weight * samples[i];
    }
    return total * h / 3.0;
}

} // namespace Simpson
