#include "sysallocstring_seam.h"

#include <windows.h>
#include <oleauto.h>

namespace {

bool g_failing = false;

BSTR WINAPI FakeSysAllocString(const OLECHAR* text)
{
    if (g_failing)
        return nullptr;
    // Through void(*)(), the one function type GCC lets any other be cast from without a warning.
    static const auto real =
        reinterpret_cast<decltype(&::SysAllocString)>(reinterpret_cast<void (*)()>(
            GetProcAddress(LoadLibraryW(L"oleaut32.dll"), "SysAllocString")));
    return real(text);
}

} // namespace

// Calls through the import go to this pointer; defined here, the import library's is not linked in.
extern "C" {
decltype(&::SysAllocString) __imp_SysAllocString = // NOLINT(bugprone-reserved-identifier)
    &FakeSysAllocString;
}

SysAllocStringFailure::SysAllocStringFailure()
{
    g_failing = true;
}

SysAllocStringFailure::~SysAllocStringFailure()
{
    g_failing = false;
}
