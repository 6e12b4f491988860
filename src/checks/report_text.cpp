#include "checks/report_text.h"

#include "checks/versions.h"

CStringT ReportText(const CheckReport& report, const wchar_t* program)
{
    const unsigned failuresBefore = CStringT::AllocationFailures();
    const FileVersion version = GetProgramFileVersion();
    const WindowsVersion windows = GetWindowsVersion();
    const SYSTEMTIME& at = report.checkedAt;
    CStringT text;
    text.Format(L"%ls %u.%u.%u.%u\r\nWindows %lu.%lu.%lu %d비트\r\n"
                L"%04u-%02u-%02u %02u:%02u:%02u\r\n",
                program, version.numbers[0], version.numbers[1], version.numbers[2],
                version.numbers[3], windows.major, windows.minor, windows.build, windows.bits,
                at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute, at.wSecond);
    for (int row = StartupRow; row <= CompanionRow; ++row) {
        const wchar_t* label = rowTexts[row].label;
        const wchar_t* sentence = report.sentences[row];
        CStringT line;
        if (sentence)
            line.Format(L"%ls\t%ls\t%ls\r\n", label,
                        Passed(report, static_cast<StatusRow>(row)) ? L"O" : L"X", sentence);
        else
            line.Format(L"%ls\t미확인\r\n", label);
        text += line;
    }
    if (const wchar_t* firewallLine = report.firewallLine.Text()) {
        CStringT line;
        line.Format(L"%ls\r\n", firewallLine);
        text += line;
    }
    if (CStringT::AllocationFailures() != failuresBefore)
        return {};
    return text;
}
