// SysAllocString made to fail on request, for the whole test program: the product's code links as
// it ships and reaches the substitute through its import pointer.
#pragma once

// While one lives, SysAllocString yields null; otherwise it is the real one.
class SysAllocStringFailure {
public:
    SysAllocStringFailure();
    ~SysAllocStringFailure();
    SysAllocStringFailure(const SysAllocStringFailure&) = delete;
    SysAllocStringFailure& operator=(const SysAllocStringFailure&) = delete;
};
