// File and registry presence probes: the start-up shortcut, the launcher's installed files and the
// companion product's install directory. Each only reads, and answers no when it cannot tell.
#pragma once

#include "framework/cstringt.h"

// True when a directory search for the path finds an entry; files and folders both count.
[[nodiscard]] bool PathExists(const CStringT& path);

[[nodiscard]] CStringT GetLauncherExePath();
[[nodiscard]] bool IsStartupShortcutPresent();
[[nodiscard]] bool AreLauncherFilesPresent();

// The companion product's install directory as recorded in the registry; empty when unreadable.
[[nodiscard]] CStringT ReadCompanionInstallDirectory();
[[nodiscard]] bool IsCompanionInstalled();
