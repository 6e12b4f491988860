// File and registry presence probes: the start-up shortcut, the launcher's installed files and the
// companion product's install directory. Each only reads, answers no when it cannot tell, and
// reports what it looked at, for the text that hands a run's result on.
#pragma once

#include "checks/kept_text.h"
#include "framework/cstringt.h"

#include <windows.h>

// The characters that would make a search pattern of a path: a path holding one is never searched
// for. Besides '*' and '?', Windows' file systems take '<', '>' and '"' as wildcards too; none of
// the five can be part of a real name.
inline constexpr wchar_t kWildcards[] = L"*?<>\"";

// True when a directory search for the path finds an entry; files and folders both count. Paths of
// MAX_PATH units or more, and paths holding a wildcard, are not searched for.
[[nodiscard]] bool PathExists(const CStringT& path);

// The one place the start-up row looks.
extern const wchar_t kStartupShortcutPath[];

[[nodiscard]] CStringT GetLauncherExePath();
[[nodiscard]] bool IsStartupShortcutPresent();

// Where the search for the launcher's files ended: its install folder when all six were found,
// else the file at which it stopped (empty where there is no Program Files folder).
struct LauncherFilesLookup {
    KeptText path;
    bool allFound = false;
};
[[nodiscard]] bool AreLauncherFilesPresent(LauncherFilesLookup& lookup);

// What the companion's probe met: the result of opening its key, the result of reading the value
// where the key was opened, and the text read where the value was.
struct CompanionLookup {
    LSTATUS keyOpenStatus = ERROR_SUCCESS;
    LSTATUS valueReadStatus = ERROR_SUCCESS;
    KeptText directory;
};

// The companion product's install directory as recorded in the registry; empty when unreadable.
[[nodiscard]] CStringT ReadCompanionInstallDirectory(CompanionLookup& lookup);
[[nodiscard]] bool IsCompanionInstalled(CompanionLookup& lookup);
