#include "framework/cstringt.h"

#include <cwchar>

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
    if (length < 0) {
        m_text.clear();
        return;
    }
    m_text.assign(static_cast<size_t>(length) + 1, L'\0');
    _vsnwprintf(m_text.data(), m_text.size(), format, args);
    m_text.resize(static_cast<size_t>(length));
}
