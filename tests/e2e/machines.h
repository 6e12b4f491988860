// The machine states the end-to-end tests run the programs on: what each has in place, what its
// run must show, and its arrangement in the prefix. The dialog's status list and the console
// program are both run across the one table, one run of each per machine.
#pragma once

#include "e2e/program_run.h"
#include "support/fake_netfw_registration.h"
#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// What a machine has in place; the companion is its install folder named in its registry key.
enum InPlace : unsigned {
    kNothing = 0,
    kLauncherInstalled = 1, // its six files and its start-up shortcut
    kLauncherRunning = 2,
    kCompanionInstalled = 4,
    kAll = kLauncherInstalled | kLauncherRunning | kCompanionInstalled,
};

// The companion's key where it holds something other than the install folder, and what the row
// must say of it.
struct CompanionKeySetup {
    enum Kind {
        WithoutValue,
        WithValue,
        Refused
    } kind;
    DWORD type;
    // The value's units, stored exactly: a terminating zero only where one is given.
    std::wstring units;
    // The JSON's "case", the registry call's result it gives as "registry_error" (ERROR_SUCCESS
    // for none, and then the value's text is its "install_directory"), and its "relative" (none
    // where the text was not searched for).
    const char* found;
    LSTATUS registryError;
    std::optional<bool> relative;
    // The fourth column, where {key} stands for the key named with its view.
    std::wstring column;
};

// The Program Files folder that Windows gives the programs.
enum class ProgramFiles {
    Usual,
    // One whose launcher paths reach MAX_PATH units.
    Long,
    // One named in the registry that does not exist: Wine then gives none.
    Missing,
};

struct Machine {
    const char* name;
    unsigned inPlace;
    // The test firewall server's mode, or null for Wine's own firewall objects, which list every
    // path as disabled (on Windows the answer would depend on the machine).
    const wchar_t* firewallMode;
    // What the run must show: each row's tick ('x') or none ('-'), the firewall row's sentence
    // (the others follow from their ticks), and the line on standard output, with %s for the
    // launcher's path.
    const char* ticks;
    const wchar_t* firewallSentence;
    const char* line;
    // With the test server: how many objects of its chain the program obtains.
    int obtained;
    // The launcher's files removed again after it was installed.
    std::vector<const wchar_t*> missingFiles = {};
    std::optional<CompanionKeySetup> companionKey = std::nullopt;
    ProgramFiles programFiles = ProgramFiles::Usual;
};

// Run on every kind of Windows.
extern const std::vector<Machine> kMachines;
// What each check looked at, in every case it tells apart, and text from the machine that could
// break a line: run on 64-bit Windows.
extern const std::vector<Machine> kEvidenceMachines;

// The launcher's path as the firewall line names it, in UTF-8; empty without a Program Files
// folder.
[[nodiscard]] std::string LauncherPath();

// The test firewall server as the program meets it: registered, its mode chosen, and logging
// what the program asks of it to a file of the test's.
class TestFirewall {
public:
    explicit TestFirewall(const wchar_t* mode) : m_mode(kFakeNetFwModeVariable, mode) {}

    [[nodiscard]] std::vector<std::string> LogLines() const { return m_log.Lines(); }

private:
    FakeNetFwRegistration m_registration;
    ScopedVariable m_mode;
    ScopedLogFile m_log{kFakeNetFwLogVariable, L"fake-netfw-e2e.log"};
};

// The machine of a row, arranged in the prefix for as long as it lives. The companion key is
// always taken over, so a missing companion is one whose key is absent.
class ArrangedMachine {
public:
    explicit ArrangedMachine(const Machine& machine);

    [[nodiscard]] testing::AssertionResult Ready() const
    {
        return m_running ? m_running->Started() : testing::AssertionSuccess();
    }
    [[nodiscard]] const std::optional<TestFirewall>& firewall() const { return m_firewall; }
    // The companion's install folder, where it is installed.
    [[nodiscard]] std::wstring companionFolder() const
    {
        return m_companionFolder ? m_companionFolder->path() : std::wstring();
    }

private:
    std::optional<ScopedFolder> m_longProgramFiles;
    std::optional<ScopedProgramFilesFolder> m_programFiles;
    std::optional<LauncherInstalled> m_launcher;
    std::optional<IdleProcess> m_running;
    ScopedCompanionKey m_companionKey;
    std::optional<ScopedFolder> m_companionFolder;
    std::optional<TestFirewall> m_firewall;
};

// One run of the dialog program, closed with OK: the rows it shows, and what it wrote to standard
// output.
struct ReadRun {
    std::vector<ListRow> rows;
    std::string output;
};
[[nodiscard]] ReadRun RunAndRead();
