// Link-time substitutes for platform calls the presence probes make, so a test can make them fail
// while the probes' code stays as it ships. Until a test arms one, it passes each call on.
#pragma once

#include <windows.h>

// What the probes asked of SHGetSpecialFolderPathW while it was failing.
struct FailedFolderQueries {
    int calls = 0;
    HWND owner = nullptr;
    int csidl = -1;
    BOOL create = FALSE;
};

// SHGetSpecialFolderPathW answers FALSE from now until StopFailingFolderQueries.
void StartFailingFolderQueries();
[[nodiscard]] FailedFolderQueries StopFailingFolderQueries();

// While text is not null, RegQueryValueExW copies it into the caller's buffer and fails with
// ERROR_MORE_DATA, as Windows may leave a buffer after a failed read. Null passes calls on again.
void FailValueReadsLeaving(const wchar_t* text);
