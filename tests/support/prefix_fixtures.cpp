#include "support/prefix_fixtures.h"

#include "framework/unique_resource.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Windows refuses paths of MAX_PATH units or more without the "\\?\" prefix; Wine takes them
// either way. The tests need such paths to exist.
std::wstring Verbatim(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

const wchar_t kCompanionKey[] = L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin";
// Nothing else in the prefix lives under the vendor's key, so all of it goes, with no empty
// parents left behind.
const wchar_t kVendorKey[] = L"Tolvek"; // under SOFTWARE

const wchar_t kStartupFolder[] =
    L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";

// Every folder of the path from the drive down, each made unless the prefix already has it.
void AddFolders(std::vector<ScopedFolder>& folders, const std::wstring& path)
{
    for (size_t end = path.find(L'\\', 3); end != std::wstring::npos;
         end = path.find(L'\\', end + 1))
        folders.emplace_back(path.substr(0, end));
    folders.emplace_back(path);
}

} // namespace

std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder); // ends in a backslash
    return folder + std::wstring(name);
}

ScopedFile::ScopedFile(std::wstring path) : m_path(std::move(path))
{
    // A file left by a run that was killed is simply taken over.
    const HANDLE file = CreateFileW(Verbatim(m_path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ADD_FAILURE() << "cannot create the file (error " << GetLastError() << ")";
    else
        CloseHandle(file);
}

ScopedFile::ScopedFile(ScopedFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

ScopedFile::~ScopedFile()
{
    if (!m_path.empty())
        DeleteFileW(Verbatim(m_path).c_str());
}

ScopedFolder::ScopedFolder(std::wstring path) : m_path(std::move(path))
{
    // A folder that is there already (Program Files, the Startup folder) is not this owner's to
    // remove.
    m_made = CreateDirectoryW(Verbatim(m_path).c_str(), nullptr) != FALSE;
    if (!m_made && GetLastError() != ERROR_ALREADY_EXISTS)
        ADD_FAILURE() << "cannot create the folder (error " << GetLastError() << ")";
}

ScopedFolder::ScopedFolder(ScopedFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_made(std::exchange(other.m_made, false))
{
}

ScopedFolder::~ScopedFolder()
{
    if (m_made)
        RemoveDirectoryW(Verbatim(m_path).c_str());
}

namespace {

// A key of no access rules at all is open to everyone.
void OpenToEveryone(HKEY key)
{
    SECURITY_DESCRIPTOR open;
    InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open);
}

// In both registry views: a 32-bit test may write either, and a killed run may leave either. A
// refused companion key is opened to everyone first, or the tree's deletion could not enter it.
void DeleteVendorKeys()
{
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        UniqueRegKey refused;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCompanionKey, 0, WRITE_DAC | view, refused.put()) ==
            ERROR_SUCCESS)
            OpenToEveryone(refused.get());
        UniqueRegKey software;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | view,
                          software.put()) == ERROR_SUCCESS)
            RegDeleteTreeW(software.get(), kVendorKey);
    }
}

} // namespace

ScopedCompanionKey::ScopedCompanionKey(REGSAM view) : m_view(view)
{
    DeleteVendorKeys();
}

ScopedCompanionKey::~ScopedCompanionKey()
{
    DeleteVendorKeys();
}

UniqueRegKey ScopedCompanionKey::CreateKey() const
{
    UniqueRegKey key;
    const LSTATUS created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCompanionKey, 0, nullptr, 0,
                                            KEY_SET_VALUE | m_view, nullptr, key.put(), nullptr);
    if (created != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot create the companion key (error " << created << ")";
    return key;
}

void ScopedCompanionKey::Create() const
{
    (void)CreateKey();
}

void ScopedCompanionKey::Refuse() const
{
    SECURITY_DESCRIPTOR closed;
    InitializeSecurityDescriptor(&closed, SECURITY_DESCRIPTOR_REVISION);
    ACL none;
    InitializeAcl(&none, sizeof none, ACL_REVISION);
    SetSecurityDescriptorDacl(&closed, TRUE, &none, FALSE);
    UniqueRegKey key;
    LSTATUS refused = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCompanionKey, 0, nullptr, 0,
                                      WRITE_DAC | m_view, nullptr, key.put(), nullptr);
    if (refused == ERROR_SUCCESS)
        refused = RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &closed);
    if (refused != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot refuse the companion key (error " << refused << ")";
}

void ScopedCompanionKey::WriteInstallDirectory(DWORD type, const void* data, DWORD size) const
{
    // For a string type whose data does not end in a zero but is followed by one in memory, the
    // platform (Windows and Wine alike) stores one unit more than asked. A non-zero unit after a
    // copy keeps the size as given.
    std::vector<BYTE> bytes(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    bytes.insert(bytes.end(), sizeof(wchar_t), 0xFF);
    const LSTATUS written =
        RegSetValueExW(CreateKey().get(), L"InstallDirectory", 0, type, bytes.data(), size);
    if (written != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot write InstallDirectory (error " << written << ")";
}

LauncherInstalled::LauncherInstalled(const std::wstring& programFiles)
    : m_installFolder(programFiles + L"\\Tolvek\\KivoWebLauncher")
{
    AddFolders(m_folders, m_installFolder);
    for (const wchar_t* name : kLauncherFiles)
        m_files.emplace_back(m_installFolder + L"\\" + name);
    AddFolders(m_folders, kStartupFolder);
    m_files.emplace_back(std::wstring(kStartupFolder) + L"\\KivoWebLauncher.lnk");
}

LauncherInstalled::~LauncherInstalled()
{
    // Files first, then the folders deepest first, so each folder is empty when it goes.
    m_files.clear();
    while (!m_folders.empty())
        m_folders.pop_back();
}

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";

void SetProgramFilesFolder(const std::wstring& path)
{
    const LSTATUS set =
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir", REG_SZ,
                        path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    if (set != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot set ProgramFilesDir (error " << set << ")";
}

} // namespace

ScopedProgramFilesFolder::ScopedProgramFilesFolder(const std::wstring& path)
{
    wchar_t previous[MAX_PATH] = {};
    DWORD size = sizeof previous;
    const LSTATUS read = RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir",
                                      RRF_RT_REG_SZ, nullptr, previous, &size);
    if (read != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot read ProgramFilesDir (error " << read << ")";
        return;
    }
    m_previous = previous;
    SetProgramFilesFolder(path);
}

ScopedProgramFilesFolder::~ScopedProgramFilesFolder()
{
    if (!m_previous.empty())
        SetProgramFilesFolder(m_previous);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::wstring& path)
{
    GetCurrentDirectoryW(MAX_PATH, m_previous);
    if (!SetCurrentDirectoryW(path.c_str()))
        ADD_FAILURE() << "cannot make the folder current (error " << GetLastError() << ")";
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    SetCurrentDirectoryW(m_previous);
}
