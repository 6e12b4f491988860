// The presence probes against the prefix's real file system and registry, with fixtures each test
// makes and removes.
#include "checks/presence.h"

#include "checks/evidence.h"

#include "support/prefix_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A scratch folder of the test's own holding a file and a folder.
struct ScratchFolder {
    // Members are built in this order and destroyed in reverse: base exists before its path is
    // used below, and its contents go before it does.
    const ScopedFolder base{TempPath(L"presence_test")};
    const ScopedFile file{base.path() + L"\\file.txt"};
    const ScopedFolder folder{base.path() + L"\\folder"};
};

// The spelling decides, not just what exists: the same folder is found by its plain path and not
// with a backslash at the end, which a Win32 file search does not accept.
TEST(PathExistsTest, FindsFilesAndFoldersNamedExactly)
{
    const ScratchFolder scratch;
    const std::wstring base = scratch.base.path();
    const struct {
        const char* name;
        std::wstring path;
        bool exists;
    } rows[] = {
        {"file", scratch.file.path(), true},
        {"folder", scratch.folder.path(), true},
        {"folder with a trailing backslash", scratch.folder.path() + L"\\", false},
        {"file with a trailing backslash", scratch.file.path() + L"\\", false},
        {"nothing of that name", base + L"\\missing.txt", false},
        {"empty", L"", false},
        // Outside input must not act as a search pattern, even where it would match.
        {"asterisk", base + L"\\file.*", false},
        {"asterisk alone", base + L"\\*", false},
        {"question mark", base + L"\\fold?r", false},
        // The file systems' own wildcards. Wine's search matches '>' like '?', but '<' and '"'
        // only on Windows, so under Wine those two rows hold either way.
        {"DOS question mark", base + L"\\file.tx>", false},
        {"DOS star", base + L"\\<.txt", false},
        {"DOS dot", base + L"\\file\"txt", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PathExists(row.path.c_str()), row.exists);
    }
}

TEST(PathExistsTest, RefusesPathsOfMaxPathUnitsOrMore)
{
    const ScopedFolder base{TempPath(L"presence_long")};
    for (const size_t length : {size_t{MAX_PATH - 1}, size_t{MAX_PATH}, size_t{MAX_PATH + 1}}) {
        SCOPED_TRACE(length);
        const std::wstring folder = base.path() + L"\\";
        const ScopedFile file{folder + std::wstring(length - folder.size(), L'x')};
        ASSERT_EQ(file.path().size(), length);
        // Wine itself finds the file either way, so the refusal is the file search's own.
        ASSERT_NE(GetFileAttributesW((L"\\\\?\\" + file.path()).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(PathExists(file.path().c_str()), length < MAX_PATH);
    }
}

std::wstring TextOf(const KeptText& text)
{
    return {text.Text(), static_cast<size_t>(text.Length())};
}

TEST(LauncherFilesTest, AllSixPresentWithoutKivoverify)
{
    const LauncherInstalled launcher;
    LauncherFilesLookup lookup;
    EXPECT_TRUE(AreLauncherFilesPresent(lookup));
    EXPECT_TRUE(lookup.allFound);
    EXPECT_EQ(TextOf(lookup.path), launcher.installFolder());
}

// The search stops at the first file missing, and names it: where two are missing, the one looked
// for first.
TEST(LauncherFilesTest, AnyMissingGivesNoAndNamesTheFirst)
{
    const struct {
        std::vector<const wchar_t*> missing;
        const wchar_t* named;
    } rows[] = {
        {{L"KivoWebLauncher.exe"}, L"KivoWebLauncher.exe"},
        {{L"tolvekcert.pfx"}, L"tolvekcert.pfx"},
        {{L"ContentMap.config"}, L"ContentMap.config"},
        {{L"JsonBridge.dll"}, L"JsonBridge.dll"},
        {{L"SocketChannel.dll"}, L"SocketChannel.dll"},
        {{L"PacketRelay.dll"}, L"PacketRelay.dll"},
        {{L"PacketRelay.dll", L"tolvekcert.pfx"}, L"tolvekcert.pfx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.named)));
        const LauncherInstalled launcher;
        for (const wchar_t* name : row.missing)
            ASSERT_TRUE(DeleteFileW((launcher.installFolder() + L"\\" + name).c_str()));
        LauncherFilesLookup lookup;
        EXPECT_FALSE(AreLauncherFilesPresent(lookup));
        EXPECT_FALSE(lookup.allFound);
        EXPECT_EQ(TextOf(lookup.path), launcher.installFolder() + L"\\" + row.named);
    }
}

TEST(LauncherFilesTest, FolderNamedLikeAFileCounts)
{
    const LauncherInstalled launcher;
    const std::wstring path = launcher.installFolder() + L"\\ContentMap.config";
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    const ScopedFolder folder{path};
    LauncherFilesLookup lookup;
    EXPECT_TRUE(AreLauncherFilesPresent(lookup));
}

TEST(LauncherFilesTest, ExePathIsInTheProgramFilesFolder)
{
    EXPECT_EQ(std::wstring(GetLauncherExePath()),
              ProgramFilesFolder() + L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
}

TEST(StartupShortcutTest, OnlyTheAllUsersFolderCounts)
{
    wchar_t userStartup[MAX_PATH] = {};
    // CSIDL_STARTUP is the current user's folder, and FALSE asks for its path without creating it.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, userStartup, CSIDL_STARTUP, FALSE));
    const struct {
        const char* name;
        bool forAllUsers;
        bool forThisUser;
        bool present;
    } rows[] = {
        {"in the all-users Startup folder", true, false, true},
        {"nowhere", false, false, false},
        {"only in this user's Startup folder", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Optional, so that a row makes just the fixtures it asks for. They end with the loop's
        // round, which is why "nowhere" can follow a row that had the shortcut.
        std::optional<LauncherInstalled> launcher;
        if (row.forAllUsers)
            launcher.emplace();
        std::optional<ScopedFile> userShortcut;
        if (row.forThisUser)
            userShortcut.emplace(std::wstring(userStartup) + L"\\KivoWebLauncher.lnk");
        EXPECT_EQ(IsStartupShortcutPresent(), row.present);
    }
}

// A value's text with the terminating zero that registry writers store.
std::wstring Sz(const std::wstring& text)
{
    // The zero becomes part of the string's size and so of the byte count written: an empty text
    // is stored as one unit, two bytes.
    return text + L'\0';
}

// GoogleTest builds a new fixture for each test, so the key's guard is renewed every time. It is
// constructed before SetUp and destroyed after TearDown.
class CompanionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The two values are chosen against the scratch folder: "folder" is an entry in it and
        // "missing" is not. A probe that expanded variables would therefore give the opposite
        // answer in both REG_EXPAND_SZ rows.
        SetEnvironmentVariableW(L"KIVO_EXPANDS_TO_FOLDER", L"folder");
        SetEnvironmentVariableW(L"KIVO_EXPANDS_TO_NOTHING", L"missing");
    }
    void TearDown() override
    {
        // A null value deletes the variable, so tests that run later in this process do not
        // inherit it.
        SetEnvironmentVariableW(L"KIVO_EXPANDS_TO_FOLDER", nullptr);
        SetEnvironmentVariableW(L"KIVO_EXPANDS_TO_NOTHING", nullptr);
    }

    const ScopedCompanionKey m_key;
};

TEST_F(CompanionTest, MissingKeyOrValueGivesNo)
{
    {
        SCOPED_TRACE("no key");
        CompanionLookup lookup;
        EXPECT_TRUE(ReadCompanionInstallDirectory(lookup).IsEmpty());
        EXPECT_FALSE(IsCompanionInstalled(lookup));
        EXPECT_EQ(CompanionCaseOf(lookup, false), CompanionCase::KeyAbsent);
    }
    {
        SCOPED_TRACE("key without the value");
        m_key.Create();
        CompanionLookup lookup;
        EXPECT_TRUE(ReadCompanionInstallDirectory(lookup).IsEmpty());
        EXPECT_FALSE(IsCompanionInstalled(lookup));
        EXPECT_EQ(CompanionCaseOf(lookup, false), CompanionCase::ValueAbsent);
    }
}

TEST_F(CompanionTest, ValueIsLookedForExactlyAsStored)
{
    const ScratchFolder scratch;
    const std::wstring base = scratch.base.path();
    const ScopedFolder literal{base + L"\\%KIVO_EXPANDS_TO_NOTHING%"};
    // Four bytes of a REG_DWORD are two code units of text, a name relative to this folder.
    const ScopedFolder dwordNamed{base + L"\\Kv"};
    const ScopedCurrentDirectory current{base};

    const std::wstring folder = scratch.folder.path();
    const std::wstring full(512, L'A');
    // Files there, whose paths are one unit under MAX_PATH, at it and over it.
    const auto ofLength = [&](size_t length) {
        return base + L"\\" + std::wstring(length - base.size() - 1, L'x');
    };
    const ScopedFile under{ofLength(MAX_PATH - 1)};
    const ScopedFile at{ofLength(MAX_PATH)};
    const ScopedFile over{ofLength(MAX_PATH + 1)};
    const struct {
        const char* name;
        DWORD type;
        std::wstring stored;
        std::wstring read;
        bool installed;
        CompanionCase found;
    } rows[] = {
        {"file", REG_SZ, Sz(scratch.file.path()), scratch.file.path(), true,
         CompanionCase::DirectoryFound},
        {"folder", REG_SZ, Sz(folder), folder, true, CompanionCase::DirectoryFound},
        {"folder with a trailing backslash", REG_SZ, Sz(folder + L"\\"), folder + L"\\", false,
         CompanionCase::DirectoryNotFound},
        {"empty", REG_SZ, Sz(L""), L"", false, CompanionCase::ValueEmpty},
        {"1024 bytes without a terminating zero", REG_SZ, full, full, false,
         CompanionCase::TextTooLong},
        // The buffer's 1024 bytes, reached and passed with the zero and without.
        {"1022 bytes and the zero", REG_SZ, Sz(full.substr(1)), full.substr(1), false,
         CompanionCase::TextTooLong},
        {"1024 bytes and the zero", REG_SZ, Sz(full), L"", false, CompanionCase::ValueTooLarge},
        {"1026 bytes without a terminating zero", REG_SZ, full + L'A', L"", false,
         CompanionCase::ValueTooLarge},
        {"a path of MAX_PATH - 1 units", REG_SZ, Sz(under.path()), under.path(), true,
         CompanionCase::DirectoryFound},
        {"a path of MAX_PATH units, there but not searched for", REG_SZ, Sz(at.path()), at.path(),
         false, CompanionCase::TextTooLong},
        {"a path of MAX_PATH + 1 units", REG_SZ, Sz(over.path()), over.path(), false,
         CompanionCase::TextTooLong},
        // The read fails. Wine leaves the buffer untouched, so what Windows may leave in it is
        // presence_failure_test's case.
        {"larger than the buffer", REG_SZ, Sz(folder) + std::wstring(600, L'A'), L"", false,
         CompanionCase::ValueTooLarge},
        {"text, its zero, then more", REG_SZ, Sz(folder) + L"more", folder, true,
         CompanionCase::DirectoryFound},
        {"REG_DWORD", REG_DWORD, L"Kv", L"Kv", true, CompanionCase::DirectoryFound},
        {"REG_BINARY", REG_BINARY, Sz(folder), folder, true, CompanionCase::DirectoryFound},
        {"REG_EXPAND_SZ where only the expansion exists", REG_EXPAND_SZ,
         Sz(base + L"\\%KIVO_EXPANDS_TO_FOLDER%"), base + L"\\%KIVO_EXPANDS_TO_FOLDER%", false,
         CompanionCase::DirectoryNotFound},
        {"REG_EXPAND_SZ where only the literal name exists", REG_EXPAND_SZ, Sz(literal.path()),
         literal.path(), true, CompanionCase::DirectoryFound},
        {"a wildcard that would match", REG_SZ, Sz(base + L"\\fold*"), base + L"\\fold*", false,
         CompanionCase::TextHasWildcard},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_key.WriteInstallDirectory(row.type, row.stored.data(),
                                    static_cast<DWORD>(row.stored.size() * sizeof(wchar_t)));
        CompanionLookup lookup;
        EXPECT_EQ(std::wstring(ReadCompanionInstallDirectory(lookup)), row.read);
        const bool installed = IsCompanionInstalled(lookup);
        EXPECT_EQ(installed, row.installed);
        EXPECT_EQ(TextOf(lookup.directory), row.read);
        EXPECT_EQ(CompanionCaseOf(lookup, installed), row.found);
    }
}

} // namespace
