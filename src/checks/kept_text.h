// A text a check met on the machine (a path, a registry value), kept beside its answer without the
// heap, so that keeping it costs the dialog's start-up no allocation.
#pragma once

#include <cwchar>

class KeptText {
public:
    // Room for the longest text a check meets: the companion's registry value, which its probe
    // reads into a buffer of this many units (1024 bytes); a launcher path, at most MAX_PATH units
    // of Program Files folder with the launcher's folders below it, is shorter.
    static constexpr int kCapacity = 512;

    // Keeps the first length units, or as many as there is room for.
    void Assign(const wchar_t* text, int length)
    {
        m_length = length < kCapacity ? length : kCapacity;
        wmemmove(m_text, text, static_cast<size_t>(m_length)); // text may be this one's own
        m_text[m_length] = L'\0';
    }
    void Assign(const wchar_t* text) { Assign(text, static_cast<int>(wcslen(text))); }

    [[nodiscard]] const wchar_t* Text() const { return m_text; }
    [[nodiscard]] int Length() const { return m_length; }
    [[nodiscard]] bool IsEmpty() const { return m_length == 0; }

private:
    int m_length = 0;
    wchar_t m_text[kCapacity + 1] = {};
};
