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

std::string LauncherPath()
{
    return Utf8(ProgramFilesFolder() + L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
}

ArrangedMachine::ArrangedMachine(const Machine& machine)
{
    if ((machine.inPlace & kLauncherInstalled) != 0)
        m_launcher.emplace();
    if ((machine.inPlace & kLauncherRunning) != 0)
        m_running.emplace(L"KivoWebLauncher.exe");
    if ((machine.inPlace & kCompanionInstalled) != 0) {
        const std::wstring& folder = m_companionFolder.emplace(TempPath(L"Pellum")).path();
        m_companionKey.WriteInstallDirectory(
            REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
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
