// The machine states the end-to-end tests run the programs on: what each has in place, what its
// run must show, and its arrangement in the prefix. The dialog's status list and the console
// program are both run across the one table.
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
};

extern const std::vector<Machine> kMachines;

// The launcher's path as the firewall line names it, in UTF-8.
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

private:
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
