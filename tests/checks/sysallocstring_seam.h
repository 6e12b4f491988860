// SysAllocString made to fail on request, and the strings of SysAllocString and SysFreeString
// watched, for the whole test program: the product's code links as it ships and reaches the
// substitutes through its import pointers.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <vector>

// While one lives, SysAllocString yields null; otherwise it is the real one.
class SysAllocStringFailure {
public:
    SysAllocStringFailure();
    ~SysAllocStringFailure();
    SysAllocStringFailure(const SysAllocStringFailure&) = delete;
    SysAllocStringFailure& operator=(const SysAllocStringFailure&) = delete;
};

struct FreedString {
    BSTR text;
    LONG serverEvents; // how many events the test firewall server had recorded by then
};

// What the two calls were given and gave while one lives: every string allocated, and every
// string freed, in order.
class BstrWatch {
public:
    BstrWatch();
    ~BstrWatch();
    BstrWatch(const BstrWatch&) = delete;
    BstrWatch& operator=(const BstrWatch&) = delete;

    [[nodiscard]] const std::vector<BSTR>& Allocated() const;
    [[nodiscard]] const std::vector<FreedString>& Freed() const;
};
