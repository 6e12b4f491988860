// The spread of a benchmark's figures over its rounds: quantiles, and a row of the table that
// prints them as first quartile, median and third quartile.
#pragma once

#include "bench/print.h"

#include <algorithm>
#include <string>
#include <vector>

// The value below which the given fraction of the values lies, interpolated between neighbours.
inline double Quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double at = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

inline void PrintSpread(const std::string& name, const std::vector<double>& values, int decimals)
{
    Print(stdout, "  %-52s %9.*f  %9.*f  %9.*f\n", name.c_str(), decimals, Quantile(values, 0.25),
          decimals, Quantile(values, 0.5), decimals, Quantile(values, 0.75));
}
