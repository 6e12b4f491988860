#include "framework/cstringt.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace {

unsigned g_allocationFailures = 0;

wchar_t* AllocateUnits(int count)
{
    auto* units = static_cast<wchar_t*>(
        HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(count) * sizeof(wchar_t)));
    if (!units)
        ++g_allocationFailures;
    return units;
}

void FreeUnits(wchar_t* units)
{
    if (units)
        HeapFree(GetProcessHeap(), 0, units);
}

} // namespace

CStringT::CStringT(const wchar_t* text) : CStringT(text, text ? static_cast<int>(wcslen(text)) : 0)
{
}

CStringT::CStringT(const wchar_t* text, int length)
{
    if (length != 0 && Allocate(length))
        wmemcpy(m_text, text, static_cast<size_t>(length));
}

CStringT::CStringT(CStringT&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr)), m_length(std::exchange(other.m_length, 0))
{
}

CStringT& CStringT::operator=(const CStringT& other)
{
    if (this != &other)
        *this = CStringT(other);
    return *this;
}

CStringT& CStringT::operator=(CStringT&& other) noexcept
{
    std::swap(m_text, other.m_text);
    std::swap(m_length, other.m_length);
    return *this;
}

CStringT::~CStringT()
{
    FreeUnits(m_text);
}

bool CStringT::Allocate(int length)
{
    m_text = AllocateUnits(length + 1);
    if (!m_text) {
        m_length = 0;
        return false;
    }
    m_text[length] = L'\0';
    m_length = length;
    return true;
}

unsigned CStringT::AllocationFailures()
{
    return g_allocationFailures;
}

void CStringT::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CStringT::FormatV(const wchar_t* format, va_list args)
{
    // The C run time's own wide formatter, where "%s" means a wide string.
    va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);

    CStringT formatted;
    if (length > 0 && formatted.Allocate(length))
        _vsnwprintf(formatted.m_text, static_cast<size_t>(length) + 1, format, args);
    *this = std::move(formatted);
}

CStringT& CStringT::operator+=(const CStringT& tail)
{
    if (tail.m_length == 0)
        return *this;
    CStringT joined;
    if (joined.Allocate(m_length + tail.m_length)) {
        wmemcpy(joined.m_text, *this, static_cast<size_t>(m_length));
        wmemcpy(joined.m_text + m_length, tail.m_text, static_cast<size_t>(tail.m_length));
    }
    return *this = std::move(joined);
}

bool operator==(const CStringT& a, const CStringT& b)
{
    return a.m_length == b.m_length && wmemcmp(a, b, static_cast<size_t>(a.m_length)) == 0;
}
