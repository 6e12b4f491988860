// The presence probes when the platform fails them, through the substitutes of presence_seams.cpp.
#include "checks/presence.h"

#include "presence_seams.h"
#include "support/prefix_fixtures.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

TEST(ProgramFilesFailureTest, LauncherCountsAsNotInstalled)
{
    // A launcher at the current drive's root is what paths formed from an empty folder,
    // "\Tolvek\...", would find.
    const ScopedCurrentDirectory current{L"C:\\"};
    const LauncherInstalled atDriveRoot{L"C:"};
    ASSERT_TRUE(PathExists(L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe"));

    // Only this test forms launcher paths, so the run's one folder query is the failing one.
    StartFailingFolderQueries();
    const CStringT exePath = GetLauncherExePath();
    LauncherFilesLookup lookup;
    const bool present = AreLauncherFilesPresent(lookup);
    const FailedFolderQueries queries = StopFailingFolderQueries();

    EXPECT_TRUE(exePath.IsEmpty()) << testing::PrintToString(std::wstring(exePath));
    EXPECT_FALSE(present);
    // The search stopped at the first path, which is as empty as every other.
    EXPECT_FALSE(lookup.allFound);
    EXPECT_TRUE(lookup.path.IsEmpty()) << testing::PrintToString(std::wstring(lookup.path.Text()));
    EXPECT_EQ(queries.calls, 1) << "one query serves every launcher path";
    EXPECT_EQ(queries.owner, nullptr);
    EXPECT_EQ(queries.csidl, CSIDL_PROGRAM_FILES);
    EXPECT_FALSE(queries.create) << "the probes create nothing";
}

TEST(CompanionReadFailureTest, BufferLeftByAFailedReadIsNotTaken)
{
    const ScopedFolder folder{TempPath(L"presence_failure")};
    const ScopedCompanionKey key;
    const std::wstring stored = folder.path() + L'\0';
    key.WriteInstallDirectory(REG_SZ, stored.data(),
                              static_cast<DWORD>(stored.size() * sizeof(wchar_t)));
    CompanionLookup before;
    ASSERT_TRUE(IsCompanionInstalled(before));

    FailValueReadsLeaving(folder.path().c_str());
    CompanionLookup lookup;
    const CStringT read = ReadCompanionInstallDirectory(lookup);
    const bool installed = IsCompanionInstalled(lookup);
    FailValueReadsLeaving(nullptr);

    EXPECT_TRUE(read.IsEmpty()) << testing::PrintToString(std::wstring(read));
    EXPECT_FALSE(installed);
    // Nothing of what the failed read left is kept either.
    EXPECT_NE(lookup.valueReadStatus, ERROR_SUCCESS);
    EXPECT_TRUE(lookup.directory.IsEmpty());
}

} // namespace
