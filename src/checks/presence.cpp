#include "checks/presence.h"

#include "framework/filefind.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>

namespace {

// The launcher's files in the order they are looked for; the first is the launcher itself.
const wchar_t* const kLauncherFileFormats[] = {
    L"%s\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe",
    L"%s\\Tolvek\\KivoWebLauncher\\tolvekcert.pfx",
    L"%s\\Tolvek\\KivoWebLauncher\\ContentMap.config",
    L"%s\\Tolvek\\KivoWebLauncher\\JsonBridge.dll",
    L"%s\\Tolvek\\KivoWebLauncher\\SocketChannel.dll",
    L"%s\\Tolvek\\KivoWebLauncher\\PacketRelay.dll",
};

// Asked once per run; empty when the platform cannot give the folder.
const CStringT& ProgramFilesFolder()
{
    static const CStringT folder = [] {
        wchar_t path[MAX_PATH] = {};
        if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE))
            return CStringT();
        return CStringT(path);
    }();
    return folder;
}

// Without a Program Files folder every launcher path is empty, which finds nothing: formatting
// anyway would give "\Tolvek\..." and search the root of whatever drive is current.
CStringT LauncherPath(const wchar_t* format)
{
    const CStringT& folder = ProgramFilesFolder();
    if (folder.IsEmpty())
        return CStringT();
    CStringT path;
    path.Format(format, static_cast<const wchar_t*>(folder));
    return path;
}

} // namespace

const wchar_t kStartupShortcutPath[] =
    L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\KivoWebLauncher.lnk";

bool PathExists(const CStringT& path)
{
    // The path may come from outside (a registry value), so it must never act as a search
    // pattern.
    if (wcspbrk(path, kWildcards) != nullptr)
        return false;
    // An empty path names nothing: no folder, a missing registry value, or a text memory ran out
    // for. The platform is not asked.
    if (path.IsEmpty())
        return false;
    CFileFind finder;
    return finder.FindFile(path) != FALSE;
}

CStringT GetLauncherExePath()
{
    return LauncherPath(kLauncherFileFormats[0]);
}

bool IsStartupShortcutPresent()
{
    return PathExists(kStartupShortcutPath);
}

bool AreLauncherFilesPresent(LauncherFilesLookup& lookup)
{
    for (const wchar_t* format : kLauncherFileFormats) {
        const CStringT path = LauncherPath(format);
        lookup.path.Assign(path, path.GetLength());
        if (!PathExists(path))
            return false;
    }
    // The last file's folder is the install folder.
    const wchar_t* file = wcsrchr(lookup.path.Text(), L'\\');
    lookup.path.Assign(lookup.path.Text(), static_cast<int>(file - lookup.path.Text()));
    lookup.allFound = true;
    return true;
}

CStringT ReadCompanionInstallDirectory(CompanionLookup& lookup)
{
    const CStringT subKey =
        CStringT(L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\") + L"VUSK-exe\\bin";
    UniqueRegKey key;
    lookup.keyOpenStatus = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE, key.put());
    if (lookup.keyOpenStatus != ERROR_SUCCESS)
        return CStringT();

    // The text kept holds all the value can give.
    wchar_t value[KeptText::kCapacity] = {};
    static_assert(sizeof(value) == 1024, "the row's words say a value larger than 1024 bytes");
    DWORD size = sizeof(value);
    lookup.valueReadStatus = RegQueryValueExW(key.get(), L"InstallDirectory", nullptr, nullptr,
                                              reinterpret_cast<BYTE*>(value), &size);
    // After a failed read the buffer's contents are undefined, so they are not looked at.
    if (lookup.valueReadStatus != ERROR_SUCCESS)
        return CStringT();
    // A value that fills the buffer has no terminating zero of its own.
    const auto length = static_cast<int>(wcsnlen(value, std::size(value)));
    lookup.directory.Assign(value, length);
    return CStringT(value, length);
}

bool IsCompanionInstalled(CompanionLookup& lookup)
{
    return PathExists(ReadCompanionInstallDirectory(lookup));
}
