// Formatted output for the benchmarks, whose figures and complaints have nowhere else to go when
// writing them fails.
#pragma once

#include <cstdarg>
#include <cstdio>

[[gnu::format(printf, 2, 3)]] inline void Print(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    static_cast<void>(std::vfprintf(stream, format, args));
    va_end(args);
}
