#include "sysallocstring_seam.h"

#include "support/link_seams.h"

#include <windows.h>
#include <oleauto.h>

namespace {

bool g_failing = false;

BSTR WINAPI FakeSysAllocString(const OLECHAR* text)
{
    if (g_failing)
        return nullptr;
    static const auto real =
        RealFunction<decltype(&::SysAllocString)>(L"oleaut32.dll", "SysAllocString");
    return real(text);
}

} // namespace

SUBSTITUTE_IMPORT(SysAllocString, 4, FakeSysAllocString)

SysAllocStringFailure::SysAllocStringFailure()
{
    g_failing = true;
}

SysAllocStringFailure::~SysAllocStringFailure()
{
    g_failing = false;
}
