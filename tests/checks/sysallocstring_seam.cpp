/*
 * Stands between the callers of SysAllocString and SysFreeString and oleaut32, which does the real
 * work. One guard class makes allocation fail and the other records both calls, each by a flag
 * that its constructor sets and its destructor clears. The flags do not count, so two guards of
 * one class must not overlap.
 */
#include "sysallocstring_seam.h"

#include "support/fake_netfw_registration.h"
#include "support/link_seams.h"

#include <windows.h>
#include <oleauto.h>

namespace {

bool g_failing = false;
bool g_watching = false;
std::vector<BSTR> g_allocated;
std::vector<FreedString> g_freed;

BSTR WINAPI FakeSysAllocString(const OLECHAR* text)
{
    if (g_failing)
        return nullptr;
    static const auto real =
        RealFunction<decltype(&::SysAllocString)>(L"oleaut32.dll", "SysAllocString");
    const BSTR copy = real(text);
    if (g_watching && copy)
        g_allocated.push_back(copy);
    return copy;
}

void WINAPI FakeSysFreeString(BSTR text)
{
    static const auto real =
        RealFunction<decltype(&::SysFreeString)>(L"oleaut32.dll", "SysFreeString");
    if (g_watching)
        g_freed.push_back({text, ReadFakeNetFwRecord().eventCount});
    real(text);
}

} // namespace

SUBSTITUTE_IMPORT(SysAllocString, 4, FakeSysAllocString)
SUBSTITUTE_IMPORT(SysFreeString, 4, FakeSysFreeString)

SysAllocStringFailure::SysAllocStringFailure()
{
    g_failing = true;
}

SysAllocStringFailure::~SysAllocStringFailure()
{
    g_failing = false;
}

BstrWatch::BstrWatch()
{
    g_allocated.clear();
    g_freed.clear();
    g_watching = true;
}

BstrWatch::~BstrWatch()
{
    g_watching = false;
}

const std::vector<BSTR>& BstrWatch::Allocated() const
{
    return g_allocated;
}

const std::vector<FreedString>& BstrWatch::Freed() const
{
    return g_freed;
}
