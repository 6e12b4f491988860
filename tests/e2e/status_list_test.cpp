// The status list of the real program as its user reads it: its columns, and what the shipped
// 32-bit program sees of each kind of Windows. Across the table of machine states it is
// machine_table_test.cpp's.
#include "e2e/copied_text.h"
#include "e2e/machines.h"
#include "e2e/program_run.h"
#include "support/clipboard_reader.h"
#include "support/fake_netfw_registration.h"
#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/test_paths.h"
#include "support/this_windows.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kStatusList = 1001;

// The dialog's rows: start-up, firewall, files, process and companion.
constexpr size_t kRows = 5;

} // namespace

TEST(StatusList, HasTwoColumnsAndCheckBoxes)
{
    RunAndClose([&](const ProgramRun&, HWND dialog) {
        const ListViewReader list(GetDlgItem(dialog, kStatusList));
        ASSERT_TRUE(list.IsOpen());
        EXPECT_EQ(list.Columns(), (std::vector<ListColumn>{{L"상태", 150}, {L"설명", 350}}));
        // LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT and nothing else.
        EXPECT_EQ(list.ExtendedStyle(), 0x24u);
    });
}

#ifndef _WIN64
namespace {

// The launcher and the companion installed where the placement says, with its companion folder.
struct Installed {
    Installed(const std::wstring& programFiles, REGSAM registryView)
        : launcher(programFiles), companionKey(registryView)
    {
        const std::wstring& folder = companionFolder.path();
        companionKey.WriteInstallDirectory(
            REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }

    LauncherInstalled launcher;
    ScopedFolder companionFolder{TempPath(L"Pellum")};
    ScopedCompanionKey companionKey;
};

} // namespace

// The shipped program is 32-bit: on 64-bit Windows it sees the Program Files folder and registry
// view of 32-bit programs, and nothing of a launcher and companion installed in the 64-bit ones.
TEST(StatusListOn64BitWindows, SeesTheLauncherAndCompanionOnlyWhereThirtyTwoBitProgramsAre)
{
    SKIP_UNLESS_WINDOWS_IS(64);
    const std::wstring programFiles32 = ProgramFilesFolder();
    const std::wstring programFiles64 = NativeProgramFilesFolder();
    ASSERT_FALSE(programFiles64.empty()) << "not a 64-bit Windows";
    ASSERT_NE(programFiles32, programFiles64);
    const struct {
        const char* name;
        const std::wstring& programFiles;
        REGSAM registryView;
        bool installed;
    } placements[] = {
        {"in the 64-bit places", programFiles64, KEY_WOW64_64KEY, false},
        {"in the 32-bit places", programFiles32, KEY_WOW64_32KEY, true},
    };
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.name);
        const Installed installed(placement.programFiles, placement.registryView);
        const ReadRun read = RunAndRead();
        ASSERT_EQ(read.rows.size(), kRows);
        const UINT expected = placement.installed ? kTicked : kUnticked;
        EXPECT_EQ(read.rows[2].checkState, expected) << "launcher files";
        EXPECT_EQ(read.rows[4].checkState, expected) << "companion";
        // Wine's own firewall objects list no path; the line names the launcher where a 32-bit
        // program looks for it.
        EXPECT_EQ(read.output,
                  "Authorized application " + LauncherPath() + " is disabled in the firewall.\r\n");
    }
}

// On 32-bit Windows there is one Program Files folder and one registry view, with no
// WOW6432Node: the launcher and the companion installed there are found.
TEST(StatusListOn32BitWindows, FindsTheLauncherAndCompanionInTheOnlyProgramFilesAndRegistryView)
{
    SKIP_UNLESS_WINDOWS_IS(32);
    BOOL wow64 = TRUE;
    ASSERT_NE(IsWow64Process(GetCurrentProcess(), &wow64), FALSE);
    ASSERT_EQ(wow64, FALSE) << "not a 32-bit Windows";
    ASSERT_TRUE(NativeProgramFilesFolder().empty());
    ASSERT_EQ(Utf8(ProgramFilesFolder()), "C:\\Program Files");

    const Installed installed(ProgramFilesFolder(), 0);
    UniqueRegKey redirected;
    EXPECT_NE(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node", 0, KEY_READ, redirected.put()),
        ERROR_SUCCESS)
        << "a WOW6432Node key on 32-bit Windows";
    const ReadRun read = RunAndRead();
    ASSERT_EQ(read.rows.size(), kRows);
    EXPECT_EQ(read.rows[2].checkState, kTicked) << "launcher files";
    EXPECT_EQ(read.rows[4].checkState, kTicked) << "companion";
    EXPECT_EQ(read.output, "Authorized application C:\\Program Files\\Tolvek\\KivoWebLauncher\\"
                           "KivoWebLauncher.exe is disabled in the firewall.\r\n");
}
#endif
