// The running-process probe against real processes: copies of the tests' idle program, started
// under the names each case needs, in the prefix's real process list.
#include "checks/process.h"

#include "support/processes.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

struct NameCase {
    const char* name;
    std::vector<const wchar_t*> started; // the file names of the copies running during the call
    const wchar_t* asked;
    bool expected;
};

const NameCase kNameCases[] = {
    {"the name itself", {L"KivoWebLauncher.exe"}, L"KivoWebLauncher.exe", true},
    {"several copies of it",
     {L"KivoWebLauncher.exe", L"KivoWebLauncher.exe"},
     L"KivoWebLauncher.exe",
     true},
    {"only the letter case differs", {L"kivoweblauncher.exe"}, L"KivoWebLauncher.exe", false},
    {"the running name goes on after the asked one",
     {L"KivoWebLauncher.exe.exe"},
     L"KivoWebLauncher.exe",
     false},
    {"the asked name goes on after the running one",
     {L"KivoWebLauncher.exe"},
     L"KivoWebLauncher.exe ",
     false},
    {"no such process", {}, L"KivoWebLauncher.exe", false},
};

TEST(IsProcessRunningTest, MatchesTheFileNameExactly)
{
    for (const NameCase& row : kNameCases) {
        SCOPED_TRACE(row.name);
        std::list<IdleProcess> copies;
        for (const wchar_t* fileName : row.started) {
            ASSERT_TRUE(copies.emplace_back(fileName).Started());
        }
        EXPECT_EQ(IsProcessRunning(row.asked),
                  row.expected ? ProcessAnswer::Running : ProcessAnswer::NotRunning);
    }
}

TEST(IsProcessRunningTest, NameWithAFolderNeverMatches)
{
    IdleProcess launcher(L"KivoWebLauncher.exe");
    ASSERT_TRUE(launcher.Started());
    EXPECT_EQ(IsProcessRunning(launcher.Path().c_str()), ProcessAnswer::NotRunning)
        << "asked for the full path";
    EXPECT_EQ(IsProcessRunning(L"KivoWebLauncher.exe"), ProcessAnswer::Running)
        << "asked for the bare name";
}

} // namespace
