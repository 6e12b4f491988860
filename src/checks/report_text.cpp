#include "checks/report_text.h"

#include "checks/evidence.h"
#include "checks/versions.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace {

// Invisible, yet they break a line or change how a path reads: the zero-width characters and the
// left-to-right and right-to-left marks (U+200B to U+200F), the line and paragraph separators and
// the bidirectional embeddings and overrides (U+2028 to U+202E), the bidirectional isolates
// (U+2066 to U+2069) and the zero-width no-break space (U+FEFF).
bool IsInvisible(wchar_t unit)
{
    return (unit >= 0x200B && unit <= 0x200F) || (unit >= 0x2028 && unit <= 0x202E) ||
           (unit >= 0x2066 && unit <= 0x2069) || unit == 0xFEFF;
}

// The units of a literal, without its zero.
template <size_t Size>
constexpr int Units(const wchar_t (&/*text*/)[Size])
{
    return static_cast<int>(Size) - 1;
}

// A row's fourth column, built in a fixed buffer: in words first, so that a spreadsheet takes it
// as text, then what the check looked at. Text from the machine is shown in ASCII-safe form, so
// that the column stays on its line whatever a path or a registry value holds, and hides nothing.
class EvidenceColumn {
public:
    void Append(const wchar_t* words)
    {
        for (const wchar_t* at = words; *at; ++at)
            Put(*at);
    }

    void AppendFormatted(const wchar_t* format, ...)
    {
        wchar_t words[kFormattedRoom];
        va_list args;
        va_start(args, format);
        _vsnwprintf(words, std::size(words) - 1, format, args);
        va_end(args);
        words[std::size(words) - 1] = L'\0';
        Append(words);
    }

    // TAB, CR and LF as \t, \r and \n; other control characters and DEL to U+009F as \xNN; a
    // character outside the Basic Multilingual Plane, and an invisible one, as \u{XXXX}; a lone
    // surrogate as U+FFFD. The backslash stays as it is, so that a path still pastes.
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
            } else if (IsInvisible(unit)) {
                AppendFormatted(L"\\u{%X}", static_cast<unsigned>(unit));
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
    // Room for one formatted piece of words: a number with the words around it.
    static constexpr int kFormattedRoom = 64;
    // The longest escape of a unit: one of the Basic Multilingual Plane as \u{XXXX}.
    static constexpr int kLongestEscape = 8;
    static_assert(Units(L"\\u{FEFF}") <= kLongestEscape &&
                      Units(L"\\u{10FFFD}") <= 2 * kLongestEscape &&
                      Units(L"\\x9F") <= kLongestEscape,
                  "an escape longer than kLongestEscape a unit");
    // The most words a column holds, four pieces of at most the tables' longest: a case's words,
    // its error with ": ", the key and the view's words; or its words, the text and what the
    // search took it relative to (the other rows' words are shorter).
    static constexpr int kRoomForWords = 4 * kLongestTableText;
    static_assert(kFormattedRoom + 2 <= kLongestTableText);

    // Never reached while the room holds what the static_asserts say; were a text cut all the
    // same, the column would say so rather than end mid-escape.
    void Put(wchar_t unit)
    {
        if (m_length + 1 < static_cast<int>(std::size(m_text))) {
            m_text[m_length++] = unit;
            m_text[m_length] = L'\0';
        } else {
            m_text[m_length - 1] = L'\u2026';
        }
    }

    // The words beside the longest text a check keeps, each unit at its longest escape.
    int m_length = 0;
    wchar_t m_text[kRoomForWords + KeptText::kCapacity * kLongestEscape + 1] = {};
};

constexpr wchar_t kRelative[] = L" (상대 경로: 현재 폴더 기준으로 찾음)";
static_assert(Units(kRelative) <= kLongestTableText);

void DescribeFirewall(EvidenceColumn& column, const CheckReport& report)
{
    if (report.sentences[FirewallRow] == kNoFirewallInformation) {
        column.Append(L"방화벽 정보를 얻지 못해 경로를 묻지 않음");
    } else if (report.launcherPath.IsEmpty()) {
        column.Append(L"Program Files 폴더를 얻지 못해 빈 경로로 물어봄");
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
        column.Append(L"Program Files 폴더를 얻지 못해 경로 없음");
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
    const CompanionCaseTexts& texts = TextsOf(CompanionCaseOf(companion, found));
    column.Append(texts.words);
    if (texts.namesKey) {
        if (texts.showsError)
            column.AppendFormatted(L"(오류 %ld)", static_cast<long>(CompanionFailure(companion)));
        column.Append(L": ");
        const RegistryViewTexts& view = TextsOf(ProgramRegistryView(windows));
        column.Append(view.companionKeyShown);
        column.Append(view.words);
        return;
    }
    column.AppendFromMachine(companion.directory);
    if (texts.searched && IsRelativePath(companion.directory.Text()))
        column.Append(kRelative);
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
