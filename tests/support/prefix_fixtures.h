// Things the tests put into the Wine prefix: each exists while its owner does and is removed when
// the owner goes, so a test leaves the prefix as it found it.
#pragma once

#include "framework/unique_resource.h"
#include "support/test_paths.h"

#include <windows.h>

#include <string>
#include <vector>

// The path of a name in the prefix's temporary folder.
[[nodiscard]] std::wstring TempPath(const wchar_t* name);

// An empty file; its folder must exist already.
class ScopedFile {
public:
    explicit ScopedFile(std::wstring path);
    ScopedFile(ScopedFile&& other) noexcept;
    ScopedFile& operator=(ScopedFile&&) = delete;
    ~ScopedFile();

    [[nodiscard]] const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

// A folder, made unless it is there already; only a folder it made is removed, and that must be
// empty again when its owner goes. Its parent must exist.
class ScopedFolder {
public:
    explicit ScopedFolder(std::wstring path);
    ScopedFolder(ScopedFolder&& other) noexcept;
    ScopedFolder& operator=(ScopedFolder&&) = delete;
    ~ScopedFolder();

    [[nodiscard]] const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
    bool m_made = false;
};

// The companion product's registry key, HKLM "SOFTWARE\Tolvek\Kivo Family\Namespace\VUSK-exe\bin",
// in the registry view this program sees or, given KEY_WOW64_64KEY or KEY_WOW64_32KEY, in that
// one. The vendor's whole key is deleted from both views when the owner is made and when it goes;
// in between the key exists once it is created or a value is written.
class ScopedCompanionKey {
public:
    explicit ScopedCompanionKey(REGSAM view = 0);
    ScopedCompanionKey(const ScopedCompanionKey&) = delete;
    ScopedCompanionKey& operator=(const ScopedCompanionKey&) = delete;
    ~ScopedCompanionKey();

    // Writes "InstallDirectory" with exactly these bytes and this type.
    void WriteInstallDirectory(DWORD type, const void* data, DWORD size) const;
    // Creates the key without any value.
    void Create() const;
    // Creates the key with a list of access rules that grants nothing, so that opening it for
    // reading is refused to every program; its owner may still change the rules, as the owner goes.
    void Refuse() const;

private:
    [[nodiscard]] UniqueRegKey CreateKey() const;

    REGSAM m_view;
};

// The launcher's six files, in the order the probe looks for them.
inline const wchar_t* const kLauncherFiles[] = {
    L"KivoWebLauncher.exe", L"tolvekcert.pfx",    L"ContentMap.config",
    L"JsonBridge.dll",      L"SocketChannel.dll", L"PacketRelay.dll",
};

// The launcher as its installer leaves it: the six files in its install folder under the given
// Program Files folder, and the shortcut in the all-users Startup folder.
class LauncherInstalled {
public:
    explicit LauncherInstalled(const std::wstring& programFiles = ProgramFilesFolder());
    LauncherInstalled(const LauncherInstalled&) = delete;
    LauncherInstalled& operator=(const LauncherInstalled&) = delete;
    ~LauncherInstalled();

    [[nodiscard]] const std::wstring& installFolder() const { return m_installFolder; }

private:
    std::wstring m_installFolder;
    std::vector<ScopedFolder> m_folders;
    std::vector<ScopedFile> m_files;
};

// The folder that Windows gives programs of the test's bitness as their Program Files folder, set
// in the registry (HKLM "Software\Microsoft\Windows\CurrentVersion", ProgramFilesDir, in the test's
// own view) for the owner's lifetime and put back when it goes. Wine gives no folder at all where
// the one named there does not exist.
class ScopedProgramFilesFolder {
public:
    explicit ScopedProgramFilesFolder(const std::wstring& path);
    ScopedProgramFilesFolder(const ScopedProgramFilesFolder&) = delete;
    ScopedProgramFilesFolder& operator=(const ScopedProgramFilesFolder&) = delete;
    ~ScopedProgramFilesFolder();

private:
    std::wstring m_previous;
};

// The current directory, set for the owner's lifetime, so that relative names are the test's own.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::wstring& path);
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    ~ScopedCurrentDirectory();

private:
    wchar_t m_previous[MAX_PATH] = {};
};
