// The check sequence: asks each probe its question in row order and records each answer in a
// report, showing it as it is found where the program has somewhere to show it. The dialog runs it
// with its status list, the console program without.
#pragma once

#include "checks/firewall.h"
#include "checks/kept_text.h"
#include "checks/presence.h"

#include <windows.h>

enum StatusRow {
    StartupRow,
    FirewallRow,
    LauncherFilesRow,
    LauncherProcessRow,
    CompanionRow
};
constexpr int kRowCount = CompanionRow + 1;

struct RowTexts {
    const wchar_t* label;
    const wchar_t* passed;
    const wchar_t* failed;
};
// Indexed by StatusRow.
extern const RowTexts rowTexts[kRowCount];

// The firewall row's sentence where no profile was obtained, and so nothing asked about the
// launcher.
extern const wchar_t kNoFirewallInformation[];

// The process the process row looks for.
extern const wchar_t kLauncherProcessName[];

// What one run of the checks found.
struct CheckReport {
    explicit CheckReport(LineEcho lineEcho) : firewallLine(lineEcho) {}

    // When the sequence began: local time, and how far local time is ahead of UTC then.
    SYSTEMTIME checkedAt = {};
    int utcOffsetMinutes = 0;
    // Each row's sentence, or null for a row the sequence never answered.
    const wchar_t* sentences[kRowCount] = {};
    DiagnosticLine firewallLine;
    // What the checks looked at, kept where their rows' sentences are; the start-up and process
    // rows always look at the same thing (kStartupShortcutPath, kLauncherProcessName).
    KeptText launcherPath; // asked of the firewall
    LauncherFilesLookup launcherFiles;
    CompanionLookup companion;
};

// A row passed when the sentence it was left with is its passing one.
[[nodiscard]] bool Passed(const CheckReport& report, StatusRow row);

class AnswerDisplay {
public:
    // Called once for each row answered, in row order.
    virtual void Show(StatusRow row, bool passed, const wchar_t* sentence) = 0;

protected:
    ~AnswerDisplay() = default;
};

enum class ChecksEnd {
    Answered,
    // Memory ran out while a probe built its texts: the rows from its own on go unanswered.
    OutOfMemory,
    // The process list could not be read: the last row goes unanswered.
    ProcessListUnreadable,
};

// Runs once per program run. display may be null.
[[nodiscard]] ChecksEnd RunChecks(CheckReport& report, AnswerDisplay* display);
