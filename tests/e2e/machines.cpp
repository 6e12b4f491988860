#include "e2e/machines.h"

#include "support/test_paths.h"

namespace {

constexpr int kStatusList = 1001;

const wchar_t kAllowed[] = L"방화벽 에 허용되어 있습니다.";
const wchar_t kNotAllowed[] = L"방화벽 에 허용되어 있지 않습니다.";
const wchar_t kNoFirewallInformation[] = L"방화벽 정보를 얻어오지 못했습니다.";

const char kEnabledLine[] = "Authorized application %s is enabled in the firewall.\n";
const char kDisabledLine[] = "Authorized application %s is disabled in the firewall.\n";

} // namespace

const std::vector<Machine> kMachines = {
    {"everything in place", kAll, L"enabled", "xxxxx", kAllowed, kEnabledLine, 5},
    {"nothing in place, Wine's own firewall", kNothing, nullptr, "-----", kNotAllowed,
     kDisabledLine, 0},
    {"launcher listed in the firewall but disabled", kAll, L"disabled", "x-xxx", kNotAllowed,
     kDisabledLine, 5},
    {"no firewall manager", kAll, L"fail-create", "x-xxx", kNoFirewallInformation,
     "CoCreateInstance failed: 0x800401f0\n", 0},
    {"installed, not running, no current profile", kLauncherInstalled | kCompanionInstalled,
     L"fail-current-profile", "x-x-x", kNoFirewallInformation,
     "get_CurrentProfile failed: 0x800706ba\n", 2},
    {"running with its files missing", kLauncherRunning, nullptr, "---x-", kNotAllowed,
     kDisabledLine, 0},
    // The last row alone not ticked, so that an answer overlooking it shows.
    {"everything but the companion", kLauncherInstalled | kLauncherRunning, L"enabled", "xxxx-",
     kAllowed, kEnabledLine, 5},
    // A firewall that answers success and hands back nothing, at each step that hands back an
    // object: that step fails with E_POINTER, or for Item the path is not listed.
    {"no local policy handed back", kAll, L"null-local-policy", "x-xxx", kNoFirewallInformation,
     "get_LocalPolicy failed: 0x80004003\n", 1},
    {"no current profile handed back", kAll, L"null-current-profile", "x-xxx",
     kNoFirewallInformation, "get_CurrentProfile failed: 0x80004003\n", 2},
    {"no authorised applications handed back", kAll, L"null-authorized-applications", "x-xxx",
     kNotAllowed, "get_AuthorizedApplications failed: 0x80004003\n", 3},
    {"no application handed back", kAll, L"null-item", "x-xxx", kNotAllowed, kDisabledLine, 4},
    // The other steps that fail: each ends the firewall step with its own line.
    {"no local policy", kAll, L"fail-local-policy", "x-xxx", kNoFirewallInformation,
     "get_LocalPolicy failed: 0x800706d9\n", 1},
    {"no authorised applications", kAll, L"fail-authorized-applications", "x-xxx", kNotAllowed,
     "get_AuthorizedApplications failed: 0x8000ffff\n", 3},
    {"the application's state not read", kAll, L"fail-enabled", "x-xxx", kNotAllowed,
     "get_Enabled failed: 0x800706be\n", 5},
};

namespace {

// A folder of 230 units, whose launcher paths are longer than MAX_PATH.
std::wstring LongFolder()
{
    const std::wstring base = TempPath(L"");
    return base + std::wstring(230 - base.size(), L'P');
}

CompanionKeySetup Value(DWORD type, std::wstring units, const char* found, LSTATUS registryError,
                        std::optional<bool> relative, std::wstring column)
{
    return {CompanionKeySetup::WithValue,
            type,
            std::move(units),
            found,
            registryError,
            relative,
            std::move(column)};
}

// A value read, its text never searched for.
CompanionKeySetup NotSearched(std::wstring units, const char* found, std::wstring column)
{
    return Value(REG_SZ, std::move(units), found, ERROR_SUCCESS, std::nullopt, std::move(column));
}

std::wstring Repeated(int count, const std::wstring& piece)
{
    std::wstring text;
    for (int at = 0; at < count; ++at)
        text += piece;
    return text;
}

std::wstring Sz(const std::wstring& text)
{
    return text + L'\0';
}

} // namespace

// Wine's own firewall objects serve these: the firewall row is always the same.
const std::vector<Machine> kEvidenceMachines = {
    {"JsonBridge.dll missing, the companion's folder gone",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"JsonBridge.dll"},
     Value(REG_SZ, Sz(L"C:\\Program Files\\Tolvek\\Pellum"), "directory_not_found", ERROR_SUCCESS,
           false, L"설치 폴더 없음: C:\\Program Files\\Tolvek\\Pellum")},
    {"the launcher itself missing, the companion's key without its value",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"KivoWebLauncher.exe"},
     CompanionKeySetup{CompanionKeySetup::WithoutValue, 0, L"", "value_absent",
                       ERROR_FILE_NOT_FOUND, std::nullopt, L"InstallDirectory 값 없음: {key}"}},
    {"tolvekcert.pfx missing, the companion's value empty",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"tolvekcert.pfx"},
     NotSearched(Sz(L""), "value_empty", L"InstallDirectory 값이 비어 있음: {key}")},
    {"ContentMap.config missing, the companion's value larger than its buffer",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"ContentMap.config"},
     Value(REG_SZ, Sz(std::wstring(600, L'A')), "value_too_large", ERROR_MORE_DATA, std::nullopt,
           L"InstallDirectory 값이 1024바이트보다 큼: {key}")},
    {"SocketChannel.dll missing, the companion's value 512 units without a zero",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"SocketChannel.dll"},
     NotSearched(std::wstring(512, L'B'), "text_too_long",
                 L"260자 이상이라 찾지 않음: " + std::wstring(512, L'B'))},
    {"PacketRelay.dll missing, a wildcard in the companion's value",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"PacketRelay.dll"},
     NotSearched(Sz(L"C:\\*"), "text_has_wildcard",
                 L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: C:\\*")},
    {"two files missing, the companion's value relative",
     kLauncherInstalled,
     nullptr,
     "x----",
     kNotAllowed,
     kDisabledLine,
     0,
     {L"PacketRelay.dll", L"tolvekcert.pfx"},
     Value(REG_EXPAND_SZ, Sz(L"%ProgramFiles%\\Pellum"), "directory_not_found", ERROR_SUCCESS, true,
           L"설치 폴더 없음: %ProgramFiles%\\Pellum (상대 경로: 현재 폴더 기준으로 찾음)")},
    {"the companion's key refused",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     CompanionKeySetup{CompanionKeySetup::Refused, 0, L"", "key_access_denied", ERROR_ACCESS_DENIED,
                       std::nullopt, L"레지스트리 키 접근 거부: {key}"}},
    {"TAB, CR, LF, other controls and DEL in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     Value(REG_SZ, Sz(L"C:\\Pel\tl\ru\nm\x01\x1f\x7f"), "directory_not_found", ERROR_SUCCESS, false,
           L"설치 폴더 없음: C:\\Pel\\tl\\ru\\nm\\x01\\x1F\\x7F")},
    {"characters outside the BMP and a lone surrogate in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     Value(REG_SZ, Sz(L"C:\\펠룸\U0001F600\xD800x"), "directory_not_found", ERROR_SUCCESS, false,
           L"설치 폴더 없음: C:\\펠룸\\u{1F600}\xFFFDx")},
    {"a quote in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     NotSearched(Sz(L"\"C:\\Pellum\""), "text_has_wildcard",
                 L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: \"C:\\Pellum\"")},
    // The longest escapes, whole: 255 pairs of 10 units each, 1,022 bytes with the zero; a
    // wildcard before them; and the invisible characters that would break the line or hide.
    {"255 x U+10FFFD in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     NotSearched(Sz(Repeated(255, L"\U0010FFFD")), "text_too_long",
                 L"260자 이상이라 찾지 않음: " + Repeated(255, L"\\u{10FFFD}"))},
    {"a wildcard and 255 x U+10FFFF in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     NotSearched(Sz(L"*" + Repeated(255, L"\U0010FFFF")), "text_has_wildcard",
                 L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: *" +
                     Repeated(255, L"\\u{10FFFF}"))},
    {"line separators, bidirectional controls and zero-width characters in the companion's value",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     Value(REG_SZ, Sz(L"C:\\Pel\u2028l\u2029u\u202Em\u200B\u200E\u2066\uFEFF"),
           "directory_not_found", ERROR_SUCCESS, false,
           L"설치 폴더 없음: C:\\Pel\\u{2028}l\\u{2029}u\\u{202E}m\\u{200B}\\u{200E}\\u{2066}"
           L"\\u{FEFF}")},
    {"launcher paths of MAX_PATH units or more",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     std::nullopt,
     ProgramFiles::Long},
    {"no Program Files folder",
     kNothing,
     nullptr,
     "-----",
     kNotAllowed,
     kDisabledLine,
     0,
     {},
     std::nullopt,
     ProgramFiles::Missing},
};

std::string LauncherPath()
{
    const std::wstring folder = ProgramFilesFolder();
    return folder.empty() ? std::string()
                          : Utf8(folder + L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
}

ArrangedMachine::ArrangedMachine(const Machine& machine)
{
    switch (machine.programFiles) {
    case ProgramFiles::Usual:
        break;
    case ProgramFiles::Long:
        m_programFiles.emplace(m_longProgramFiles.emplace(LongFolder()).path());
        break;
    case ProgramFiles::Missing:
        m_programFiles.emplace(TempPath(L"no such Program Files"));
        break;
    }
    if ((machine.inPlace & kLauncherInstalled) != 0) {
        const LauncherInstalled& launcher = m_launcher.emplace();
        for (const wchar_t* name : machine.missingFiles)
            EXPECT_TRUE(DeleteFileW((launcher.installFolder() + L"\\" + name).c_str())) << name;
    }
    if ((machine.inPlace & kLauncherRunning) != 0)
        m_running.emplace(L"KivoWebLauncher.exe");
    if ((machine.inPlace & kCompanionInstalled) != 0) {
        const std::wstring& folder = m_companionFolder.emplace(TempPath(L"Pellum")).path();
        m_companionKey.WriteInstallDirectory(
            REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
    if (const auto& key = machine.companionKey) {
        switch (key->kind) {
        case CompanionKeySetup::WithoutValue:
            m_companionKey.Create();
            break;
        case CompanionKeySetup::WithValue:
            m_companionKey.WriteInstallDirectory(
                key->type, key->units.data(),
                static_cast<DWORD>(key->units.size() * sizeof(wchar_t)));
            break;
        case CompanionKeySetup::Refused:
            m_companionKey.Refuse();
            break;
        }
    }
    if (machine.firewallMode)
        m_firewall.emplace(machine.firewallMode);
}

ReadRun RunAndRead()
{
    ProgramRun run;
    EXPECT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    if (!dialog) {
        ADD_FAILURE() << "the dialog did not show";
        return {};
    }
    ReadRun read{ListViewReader(GetDlgItem(dialog, kStatusList)).Rows(), {}};
    ClickButton(dialog, IDOK);
    EXPECT_TRUE(run.Ends());
    read.output = run.Output();
    return read;
}
