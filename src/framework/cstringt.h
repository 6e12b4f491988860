// The framework's wide string, reduced to what the program uses: construction, printf-style
// formatting, concatenation, comparison and length.
#pragma once

#include <cstdarg>
#include <string>

class CStringT {
public:
    CStringT() = default;
    CStringT(const wchar_t* text) : m_text(text ? text : L"") {} // NOLINT: implicit, as in the framework
    CStringT(const wchar_t* text, int length) : m_text(text, static_cast<size_t>(length)) {}

    [[nodiscard]] int GetLength() const { return static_cast<int>(m_text.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_text.empty(); }
    operator const wchar_t*() const { return m_text.c_str(); } // NOLINT: the framework converts implicitly

    // printf-style with the platform's wide conventions: "%s" takes a wide string.
    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);

    CStringT& operator+=(const CStringT& tail)
    {
        m_text += tail.m_text;
        return *this;
    }
    friend CStringT operator+(CStringT head, const CStringT& tail) { return head += tail; }
    friend CStringT operator+(CStringT head, const wchar_t* tail) { return head += tail; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CStringT& a, const wchar_t* b) { return a.m_text == b; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const wchar_t* b) { return !(a == b); }

private:
    std::wstring m_text;
};
