/*
 * Multiplies waits by a factor read from the environment once, at first use; unset, overlong or
 * non-numeric text counts as 1.
 */
#include "support/waits.h"

#include <cwchar>

DWORD Deadline(DWORD milliseconds)
{
    static const DWORD factor = [] {
        wchar_t text[16] = {};
        const DWORD length = GetEnvironmentVariableW(L"KIVO_TIMEOUT_FACTOR", text, 16);
        const unsigned long value = length > 0 && length < 16 ? std::wcstoul(text, nullptr, 10) : 0;
        return value > 0 ? static_cast<DWORD>(value) : 1;
    }();
    return milliseconds * factor;
}
