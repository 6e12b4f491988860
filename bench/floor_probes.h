// The probes' platform calls, as the programs make them, written plainly: the platform floors of
// the dialog program and of the console program both make them, each showing the answers its own
// way.
#pragma once

#include <windows.h>
#include <netfw.h>

// Where the firewall steps hand each diagnostic line, line end included, once it is made.
using LineSink = void (*)(const wchar_t* line);

bool StartupShortcutFound();
// Enters the COM apartment, as the firewall check does, then walks to the current profile: the
// caller owns it, or null when a step failed, the line then naming the step.
INetFwProfile* FirewallProfile(LineSink writeLine);
// Whether the launcher is an enabled authorised application of the profile; one line says so.
bool LauncherAuthorized(INetFwProfile* profile, LineSink writeLine);
bool LauncherFilesFound();
enum class LauncherProcess {
    Running,
    NotRunning,
    ListUnreadable
};
LauncherProcess LauncherRunning();
bool CompanionFound();
