// The running-process probe through link-time substitutes for the Tool Help calls: the two ways
// the list cannot be read, and how far the walk reads. Unless a test arms them, the substitutes
// pass each call on to kernel32 and record what it gave.
#include "checks/process.h"

#include "framework/unique_resource.h"
#include "support/link_seams.h"
#include "support/processes.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<DWORD, std::wstring>; // process id and szExeFile

struct ToolHelpCalls {
    bool failSnapshot = false;
    bool failFirstEntry = false;
    int snapshots = 0;
    HANDLE snapshot = INVALID_HANDLE_VALUE; // as the probe got it, to see when it is closed
    UniqueSnapshotHandle snapshotCopy;      // a duplicate the test walks itself afterwards
    std::vector<Entry> read;                // every entry handed out, in order
    bool walkEnded = false;                 // Process32NextW failed
};
ToolHelpCalls g_calls;

} // namespace

// MinGW's tlhelp32.h declares these without dllimport, so every caller reaches them through the
// import library's stub of the function's own name, not through an __imp_ pointer. Defining the
// functions here makes the linker take them instead of the stubs.
extern "C" {

HANDLE WINAPI CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    static const auto real = RealFunction<decltype(&CreateToolhelp32Snapshot)>(
        L"kernel32.dll", "CreateToolhelp32Snapshot");
    ++g_calls.snapshots;
    if (g_calls.failSnapshot) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    g_calls.snapshot = real(flags, processId);
    if (g_calls.snapshot != INVALID_HANDLE_VALUE) {
        DuplicateHandle(GetCurrentProcess(), g_calls.snapshot, GetCurrentProcess(),
                        g_calls.snapshotCopy.put(), 0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    return g_calls.snapshot;
}

BOOL WINAPI Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry)
{
    static const auto real =
        RealFunction<decltype(&Process32FirstW)>(L"kernel32.dll", "Process32FirstW");
    if (g_calls.failFirstEntry) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const BOOL result = real(snapshot, entry);
    if (result != FALSE)
        g_calls.read.emplace_back(entry->th32ProcessID, entry->szExeFile);
    return result;
}

BOOL WINAPI Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry)
{
    static const auto real =
        RealFunction<decltype(&Process32NextW)>(L"kernel32.dll", "Process32NextW");
    const BOOL result = real(snapshot, entry);
    if (result != FALSE)
        g_calls.read.emplace_back(entry->th32ProcessID, entry->szExeFile);
    else
        g_calls.walkEnded = true;
    return result;
}

} // extern "C"

namespace {

[[nodiscard]] bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// The two ways the list cannot be read, told apart from a list without the process: the snapshot
// is not taken, or its first entry not read (then the snapshot is closed all the same).
TEST(IsProcessRunningTest, ListThatCannotBeReadIsToldApartAndLeavesNoSnapshotOpen)
{
    struct Row {
        const char* name;
        bool failSnapshot;
        bool failFirstEntry;
    };
    const Row rows[] = {
        {"no snapshot", true, false},
        {"no first entry", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_calls = ToolHelpCalls{};
        g_calls.failSnapshot = row.failSnapshot;
        g_calls.failFirstEntry = row.failFirstEntry;
        EXPECT_EQ(IsProcessRunning(L"KivoWebLauncher.exe"), ProcessAnswer::ListUnreadable);
        EXPECT_EQ(g_calls.snapshots, 1);
        if (g_calls.snapshot != INVALID_HANDLE_VALUE) {
            EXPECT_FALSE(IsOpen(g_calls.snapshot)) << "the probe left its snapshot open";
        }
        g_calls = ToolHelpCalls{};
    }
}

class ProcessWalkTest : public testing::Test {
protected:
    void TearDown() override { g_calls = ToolHelpCalls{}; }

    // Asks the probe, then checks the answer and the entries it read against the same snapshot
    // walked again by the test: exactly the entries up to the first match, or all of them.
    void ExpectReadUpToTheFirstMatch(const wchar_t* exeName)
    {
        g_calls = ToolHelpCalls{};
        m_answer = IsProcessRunning(exeName) == ProcessAnswer::Running;
        m_readByProbe = std::exchange(g_calls.read, {});
        const bool walkEnded = g_calls.walkEnded;

        EXPECT_EQ(g_calls.snapshots, 1);
        EXPECT_FALSE(IsOpen(g_calls.snapshot)) << "the probe left its snapshot open";
        ASSERT_TRUE(g_calls.snapshotCopy);
        std::vector<Entry> expected;
        bool found = false;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(g_calls.snapshotCopy.get(), &entry);
             more != FALSE && !found; more = Process32NextW(g_calls.snapshotCopy.get(), &entry)) {
            expected.emplace_back(entry.th32ProcessID, entry.szExeFile);
            found = expected.back().second == exeName;
        }
        EXPECT_EQ(m_answer, found);
        EXPECT_EQ(walkEnded, !found) << "the walk ends at a match or when Process32NextW fails";
        EXPECT_EQ(m_readByProbe, expected);
    }

    bool m_answer = false;
    std::vector<Entry> m_readByProbe;
};

TEST_F(ProcessWalkTest, ReadsEachEntryOnceUpToTheFirstMatch)
{
    struct Row {
        const char* name;
        std::vector<const wchar_t*> started;
    };
    const Row rows[] = {
        {"no match: every entry", {}},
        {"the first of several matches", {L"KivoWebLauncher.exe", L"KivoWebLauncher.exe"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::list<IdleProcess> copies;
        for (const wchar_t* fileName : row.started) {
            ASSERT_TRUE(copies.emplace_back(fileName).Started());
        }
        ExpectReadUpToTheFirstMatch(L"KivoWebLauncher.exe");
    }
}

TEST_F(ProcessWalkTest, ComparesTheFirstEntryLikeAnyOther)
{
    // Whatever the list starts with: "[System Process]" on Windows, one of Wine's services here.
    UniqueSnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    ASSERT_TRUE(snapshot);
    PROCESSENTRY32W first = {};
    first.dwSize = sizeof first;
    ASSERT_TRUE(Process32FirstW(snapshot.get(), &first));
    snapshot.reset();

    ExpectReadUpToTheFirstMatch(first.szExeFile);
    EXPECT_TRUE(m_answer);
    EXPECT_EQ(m_readByProbe.size(), 1U);
}

} // namespace
