#include "checks/status_list.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

class StatusListDisplay final : public AnswerDisplay {
public:
    explicit StatusListDisplay(CListCtrl& list) : m_list(list) {}

    // A passing row is ticked before its sentence is written.
    void Show(StatusRow row, bool passed, const wchar_t* sentence) override
    {
        if (passed)
            m_list.SetCheck(row, TRUE);
        m_list.SetItem(row, 1, LVIF_TEXT, sentence, 0, 0, 0, 0);
    }

private:
    CListCtrl& m_list;
};

} // namespace

void RunCheckSequence(CListCtrl& statusList, CheckReport& report)
{
    statusList.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    statusList.InsertColumn(0, L"상태", LVCFMT_LEFT, 150, 0);
    statusList.InsertColumn(1, L"설명", LVCFMT_LEFT, 350, 1);
    for (int row = StartupRow; row <= CompanionRow; ++row)
        statusList.InsertItem(LVIF_TEXT, row, rowTexts[row].label, 0, 0, 0, 0);

    StatusListDisplay display(statusList);
    // Where memory ran out, the rows keep what they hold and the dialog shows them.
    if (RunChecks(report, &display) == ChecksEnd::ProcessListUnreadable)
        std::exit(1); // before the dialog is shown, through the run time's normal ending
}
