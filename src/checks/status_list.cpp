#include "checks/status_list.h"

#include "checks/firewall.h"
#include "checks/presence.h"
#include "checks/process.h"
#include "framework/cstringt.h"

#include <commctrl.h>
#include <objbase.h>
#include <wrl/client.h>

namespace {

enum StatusRow {
    StartupRow,
    FirewallRow,
    LauncherFilesRow,
    LauncherProcessRow,
    CompanionRow
};

struct RowTexts {
    const wchar_t* label;
    const wchar_t* passed;
    const wchar_t* failed;
};

constexpr RowTexts rowTexts[] = {
    {L"시작프로그램", L"시작 프로그램 등록되어 있습니다..", L"시작 프로그램 등록되지 않았습니다."},
    {L"방화벽", L"방화벽 에 허용되어 있습니다.", L"방화벽 에 허용되어 있지 않습니다."},
    {L"Launcher 설치", L"KivoWebLauncher 가 설치되어 있습니다.",
     L"KivoWebLauncher 가 설치되어 있지 않습니다."},
    {L"실행유무", L"KivoWebLauncher 가 실행 중 입니다.",
     L"KivoWebLauncher 가 실행 중 이 아닙니다."},
    {L"Pellum 설치", L"Pellum 가 설치되어 있습니다.", L"Pellum 가 설치되어 있지 않습니다."},
};

void WriteSentence(CListCtrl& list, StatusRow row, const wchar_t* sentence)
{
    list.SetItem(row, 1, LVIF_TEXT, sentence, 0, 0, 0, 0);
}

// Whether memory ran out, since the sequence began, while a probe built its texts (a path, the
// registry key). Such a text came out empty, so the probe's answer cannot be trusted: the sequence
// stops before writing it, and the rows keep what they hold.
class MemoryWatch {
public:
    [[nodiscard]] bool RanOut() const { return CStringT::AllocationFailures() != m_failures; }

private:
    unsigned m_failures = CStringT::AllocationFailures();
};

// A passing row is ticked before its sentence is written. False, with nothing written, when
// memory ran out while the answer was found.
[[nodiscard]] bool ReportAnswer(CListCtrl& list, StatusRow row, bool passed,
                                const MemoryWatch& memory)
{
    if (memory.RanOut())
        return false;
    if (passed)
        list.SetCheck(row, TRUE);
    WriteSentence(list, row, passed ? rowTexts[row].passed : rowTexts[row].failed);
    return true;
}

[[nodiscard]] bool CheckFirewall(CListCtrl& list, const MemoryWatch& memory)
{
    // The apartment stays entered for the rest of the run. A failure to enter it shows as a
    // failure to get the profile.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    Microsoft::WRL::ComPtr<INetFwProfile> profile;
    if (FAILED(GetFirewallProfile(profile.ReleaseAndGetAddressOf()))) {
        if (memory.RanOut())
            return false;
        WriteSentence(list, FirewallRow, L"방화벽 정보를 얻어오지 못했습니다.");
        return true;
    }
    BOOL authorized = 0;
    // Its result is not looked at: the flag alone decides.
    IsAppAuthorizedInFirewall(profile.Get(), GetLauncherExePath(), &authorized);
    return ReportAnswer(list, FirewallRow, authorized == 1, memory);
} // the profile is released here, after the authorisation step

} // namespace

void RunCheckSequence(CListCtrl& statusList)
{
    statusList.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    statusList.InsertColumn(0, L"상태", LVCFMT_LEFT, 150, 0);
    statusList.InsertColumn(1, L"설명", LVCFMT_LEFT, 350, 1);
    for (int row = StartupRow; row <= CompanionRow; ++row)
        statusList.InsertItem(LVIF_TEXT, row, rowTexts[row].label, 0, 0, 0, 0);

    // In this order: the process probe may end the program, after rows 0 to 2 and before row 4.
    // Each step runs only while memory has held for the ones before.
    const MemoryWatch memory;
    if (!ReportAnswer(statusList, StartupRow, IsStartupShortcutPresent(), memory) ||
        !CheckFirewall(statusList, memory) ||
        !ReportAnswer(statusList, LauncherFilesRow, AreLauncherFilesPresent(), memory) ||
        !ReportAnswer(statusList, LauncherProcessRow, IsProcessRunning(L"KivoWebLauncher.exe"),
                      memory))
        return;
    static_cast<void>(ReportAnswer(statusList, CompanionRow, IsCompanionInstalled(), memory));
}
