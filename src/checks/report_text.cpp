#include "checks/report_text.h"

#include "checks/evidence.h"
#include "checks/versions.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace {

// A row's fourth column, built in a fixed buffer: in words first, so that a spreadsheet takes it
// as text, then what the check looked at. Text from the machine is shown in ASCII-safe form, so
// that the column stays on its line whatever a path or a registry value holds.
class EvidenceColumn {
public:
    void Append(const wchar_t* words)
    {
        for (const wchar_t* at = words; *at; ++at)
            Put(*at);
    }

    void AppendFormatted(const wchar_t* format, ...)
    {
        wchar_t words[64];
        va_list args;
        va_start(args, format);
        _vsnwprintf(words, std::size(words) - 1, format, args);
        va_end(args);
        words[std::size(words) - 1] = L'\0';
        Append(words);
    }

    // TAB, CR and LF as \t, \r and \n; other control characters and DEL as \xNN; a character
    // outside the Basic Multilingual Plane as \u{XXXXX}; a lone surrogate as U+FFFD.
    void AppendFromMachine(const wchar_t* text, int length)
    {
        for (int at = 0; at < length; ++at) {
            const wchar_t unit = text[at];
            if (unit == L'\t') {
                Append(L"\\t");
            } else if (unit == L'\r') {
                Append(L"\\r");
            } else if (unit == L'\n') {
                Append(L"\\n");
            } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
                AppendFormatted(L"\\x%02X", static_cast<unsigned>(unit));
            } else if (IS_HIGH_SURROGATE(unit) && at + 1 < length &&
                       IS_LOW_SURROGATE(text[at + 1])) {
                const unsigned high = unit - 0xD800u;
                const unsigned low = text[++at] - 0xDC00u;
                AppendFormatted(L"\\u{%X}", 0x10000u + (high << 10 | low));
            } else if (IS_HIGH_SURROGATE(unit) || IS_LOW_SURROGATE(unit)) {
                Put(0xFFFD);
            } else {
                Put(unit);
            }
        }
    }
    void AppendFromMachine(const KeptText& text) { AppendFromMachine(text.Text(), text.Length()); }

    [[nodiscard]] const wchar_t* Text() const { return m_text; }

private:
    void Put(wchar_t unit)
    {
        if (m_length + 1 < static_cast<int>(std::size(m_text))) {
            m_text[m_length++] = unit;
            m_text[m_length] = L'\0';
        }
    }

    // Room for the words and the longest text from the machine, each of its 512 units escaped.
    int m_length = 0;
    wchar_t m_text[256 + KeptText::kCapacity * 9 / 2] = {};
};

constexpr wchar_t kNoProgramFiles[] = L"Program Files 폴더를 얻지 못해 경로 없음";

void DescribeFirewall(EvidenceColumn& column, const CheckReport& report)
{
    if (report.sentences[FirewallRow] == kNoFirewallInformation) {
        column.Append(L"방화벽 정보를 얻지 못해 경로를 묻지 않음");
    } else if (report.launcherPath.IsEmpty()) {
        column.Append(kNoProgramFiles);
    } else {
        column.Append(L"방화벽에 물어본 경로: ");
        column.AppendFromMachine(report.launcherPath);
    }
}

void DescribeLauncherFiles(EvidenceColumn& column, const LauncherFilesLookup& files)
{
    if (files.allFound) {
        column.Append(L"설치 폴더: ");
        column.AppendFromMachine(files.path);
        column.Append(L" (파일 6개 모두 있음)");
    } else if (files.path.IsEmpty()) {
        column.Append(kNoProgramFiles);
    } else {
        column.Append(L"없는 파일: ");
        column.AppendFromMachine(files.path);
        if (files.path.Length() >= MAX_PATH)
            column.AppendFormatted(L" (%d자 이상이라 찾지 않음)", MAX_PATH);
    }
}

void DescribeCompanion(EvidenceColumn& column, const CompanionLookup& companion, bool found,
                       const WindowsVersion& windows)
{
    const wchar_t* aboutTheKey = nullptr;
    const wchar_t* aboutTheText = nullptr;
    bool searched = false;
    bool withError = false; // a failure not named in words
    switch (CompanionCaseOf(companion, found)) {
    case CompanionCase::KeyAbsent:
        aboutTheKey = L"레지스트리 키 없음";
        break;
    case CompanionCase::KeyAccessDenied:
        aboutTheKey = L"레지스트리 키 접근 거부";
        break;
    case CompanionCase::KeyNotOpened:
        aboutTheKey = L"레지스트리 키 열기 실패";
        withError = true;
        break;
    case CompanionCase::ValueAbsent:
        aboutTheKey = L"InstallDirectory 값 없음";
        break;
    case CompanionCase::ValueAccessDenied:
        aboutTheKey = L"InstallDirectory 값 읽기 거부";
        break;
    case CompanionCase::ValueTooLarge:
        aboutTheKey = L"InstallDirectory 값이 1024바이트보다 큼";
        break;
    case CompanionCase::ValueNotRead:
        aboutTheKey = L"InstallDirectory 값 읽기 실패";
        withError = true;
        break;
    case CompanionCase::ValueEmpty:
        aboutTheKey = L"InstallDirectory 값이 비어 있음";
        break;
    case CompanionCase::TextTooLong:
        aboutTheText = L"260자 이상이라 찾지 않음: ";
        break;
    case CompanionCase::TextHasWildcard:
        aboutTheText = L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: ";
        break;
    case CompanionCase::DirectoryFound:
        aboutTheText = L"설치 폴더 있음: ";
        searched = true;
        break;
    case CompanionCase::DirectoryNotFound:
        aboutTheText = L"설치 폴더 없음: ";
        searched = true;
        break;
    }
    if (aboutTheKey) {
        column.Append(aboutTheKey);
        if (withError)
            column.AppendFormatted(L"(오류 %ld)", static_cast<long>(CompanionFailure(companion)));
        column.Append(L": ");
        column.Append(kCompanionKeyName);
        constexpr const wchar_t* kViews[] = {L" (32비트 레지스트리 뷰)", L" (64비트 레지스트리 뷰)",
                                             L" (32비트 Windows의 단일 레지스트리 뷰)"};
        column.Append(kViews[static_cast<int>(ProgramRegistryView(windows))]);
        return;
    }
    column.Append(aboutTheText);
    column.AppendFromMachine(companion.directory);
    if (searched && IsRelativePath(companion.directory.Text()))
        column.Append(L" (상대 경로: 현재 폴더 기준으로 찾음)");
}

// What the row's check looked at, for a row that was answered.
void Describe(EvidenceColumn& column, const CheckReport& report, StatusRow row,
              const WindowsVersion& windows)
{
    switch (row) {
    case StartupRow:
        column.Append(L"확인한 경로: ");
        column.Append(kStartupShortcutPath);
        break;
    case FirewallRow:
        DescribeFirewall(column, report);
        break;
    case LauncherFilesRow:
        DescribeLauncherFiles(column, report.launcherFiles);
        break;
    case LauncherProcessRow:
        column.Append(L"확인한 프로세스 이름: ");
        column.Append(kLauncherProcessName);
        break;
    case CompanionRow:
        DescribeCompanion(column, report.companion, Passed(report, row), windows);
        break;
    }
}

} // namespace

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
        if (sentence) {
            const auto answered = static_cast<StatusRow>(row);
            EvidenceColumn column;
            Describe(column, report, answered, windows);
            line.Format(L"%ls\t%ls\t%ls\t%ls\r\n", label, Passed(report, answered) ? L"O" : L"X",
                        sentence, column.Text());
        } else {
            line.Format(L"%ls\t미확인\r\n", label);
        }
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
