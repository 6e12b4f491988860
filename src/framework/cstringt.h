// The framework's wide string, reduced to what the program uses: construction, printf-style
// formatting, concatenation, comparison and length. It keeps its own heap buffer rather than a
// std::wstring, which would link most of the C++ library into a program this small. A text the heap
// has no room for comes out empty, and the failure is counted, so that a caller can tell an empty
// text from one that could not be built (AllocationFailures).
#pragma once

#include <cstdarg>

class CStringT {
public:
    CStringT() = default;
    CStringT(const wchar_t* text); // implicit, as in the framework
    CStringT(const wchar_t* text, int length);
    CStringT(const CStringT& other) : CStringT(other.m_text, other.m_length) {}
    CStringT(CStringT&& other) noexcept;
    CStringT& operator=(const CStringT& other);
    CStringT& operator=(CStringT&& other) noexcept;
    ~CStringT();

    [[nodiscard]] int GetLength() const { return m_length; }
    [[nodiscard]] bool IsEmpty() const { return m_length == 0; }
    // Implicit, as in the framework.
    operator const wchar_t*() const { return m_text ? m_text : L""; }

    // printf-style with the platform's wide conventions: "%s" takes a wide string.
    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);

    CStringT& operator+=(const CStringT& tail);
    friend CStringT operator+(CStringT head, const CStringT& tail) { return head += tail; }

    friend bool operator==(const CStringT& a, const CStringT& b);
    friend bool operator==(const CStringT& a, const wchar_t* b) { return a == CStringT(b); }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const wchar_t* b) { return !(a == b); }

    // How many texts of the process have come out empty for want of memory so far.
    [[nodiscard]] static unsigned AllocationFailures();

private:
    // Room for length units and a terminating zero, or, when the heap has none, the empty text and
    // false. The old buffer is the caller's to free.
    [[nodiscard]] bool Allocate(int length);

    wchar_t* m_text = nullptr;
    int m_length = 0;
};
