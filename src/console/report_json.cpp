#include "console/report_json.h"

#include "checks/evidence.h"
#include "checks/versions.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace {

// Indexed by StatusRow.
constexpr const wchar_t* kRowKeys[] = {L"startup", L"firewall", L"files", L"process", L"companion"};
static_assert(std::size(kRowKeys) == kRowCount);

// The text as a JSON string, quotes included, in ASCII only; a lone surrogate, which no UTF-8 or
// JSON reader takes, as U+FFFD, as the UTF-8 output writes it. Built in pieces through a buffer,
// so that a long text takes a few allocations rather than one a character.
void AppendString(CStringT& json, const wchar_t* text)
{
    wchar_t piece[256];
    int used = 0;
    const auto flush = [&] {
        json += CStringT(piece, used);
        used = 0;
    };
    piece[used++] = L'"';
    for (const wchar_t* at = text; *at; ++at) {
        if (used > static_cast<int>(std::size(piece)) - 7) // room for one \uXXXX and the quote
            flush();
        wchar_t unit = *at;
        const bool paired = IS_HIGH_SURROGATE(unit)
                                ? IS_LOW_SURROGATE(at[1])
                                : IS_LOW_SURROGATE(unit) && at > text && IS_HIGH_SURROGATE(at[-1]);
        if ((IS_HIGH_SURROGATE(unit) || IS_LOW_SURROGATE(unit)) && !paired)
            unit = 0xFFFD;
        if (unit == L'"' || unit == L'\\') {
            piece[used++] = L'\\';
            piece[used++] = unit;
        } else if (unit < 0x20 || unit > 0x7E) {
            used += std::swprintf(piece + used, 7, L"\\u%04x", static_cast<unsigned>(unit));
        } else {
            piece[used++] = unit;
        }
    }
    piece[used++] = L'"';
    flush();
}

// A text the checks kept, or null where it is empty.
void AppendStringOrNull(CStringT& json, const KeptText& text)
{
    if (text.IsEmpty())
        json += L"null";
    else
        AppendString(json, text.Text());
}

void AppendFormatted(CStringT& json, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CStringT formatted;
    formatted.FormatV(format, args);
    va_end(args);
    json += formatted;
}

void AppendCompanion(CStringT& json, const CompanionLookup& companion, bool found,
                     const WindowsVersion& windows)
{
    const CompanionCaseTexts& texts = TextsOf(CompanionCaseOf(companion, found));
    json += L",\"registry_key\":";
    AppendString(json, kCompanionKeyName);
    AppendFormatted(json, L",\"registry_view\":\"%ls\",\"case\":\"%ls\",\"registry_error\":",
                    TextsOf(ProgramRegistryView(windows)).json, texts.json);
    if (const LSTATUS failure = CompanionFailure(companion); failure != ERROR_SUCCESS)
        AppendFormatted(json, L"%ld", static_cast<long>(failure));
    else
        json += L"null";
    json += L",\"install_directory\":";
    if (texts.valueRead)
        AppendString(json, companion.directory.Text());
    else
        json += L"null";
    json += L",\"relative\":";
    json += !texts.searched                              ? L"null"
            : IsRelativePath(companion.directory.Text()) ? L"true"
                                                         : L"false";
}

// What the row's check looked at, as the row's fields after "ticked".
void AppendEvidence(CStringT& json, const CheckReport& report, StatusRow row,
                    const WindowsVersion& windows)
{
    switch (row) {
    case StartupRow:
        json += L",\"shortcut_path\":";
        AppendString(json, kStartupShortcutPath);
        break;
    case FirewallRow:
        // Null where nothing was asked (no profile); the empty text where it was asked with no
        // Program Files folder to form the path from.
        json += L",\"launcher_path\":";
        if (report.sentences[FirewallRow] == kNoFirewallInformation)
            json += L"null";
        else
            AppendString(json, report.launcherPath.Text());
        break;
    case LauncherFilesRow: {
        const LauncherFilesLookup& files = report.launcherFiles;
        json += L",\"install_folder\":";
        if (files.allFound)
            AppendString(json, files.path.Text());
        else
            json += L"null";
        json += L",\"missing_file\":";
        if (files.allFound)
            json += L"null";
        else
            AppendStringOrNull(json, files.path);
        break;
    }
    case LauncherProcessRow:
        json += L",\"process_name\":";
        AppendString(json, kLauncherProcessName);
        break;
    case CompanionRow:
        AppendCompanion(json, report.companion, Passed(report, row), windows);
        break;
    }
}

} // namespace

CStringT ReportJson(const CheckReport& report, const wchar_t* program)
{
    const unsigned failuresBefore = CStringT::AllocationFailures();
    const FileVersion version = GetProgramFileVersion();
    const WindowsVersion windows = GetWindowsVersion();
    const SYSTEMTIME& at = report.checkedAt;
    const int offset =
        report.utcOffsetMinutes < 0 ? -report.utcOffsetMinutes : report.utcOffsetMinutes;

    CStringT json(L"{\"program\":");
    AppendString(json, program);
    AppendFormatted(json,
                    L",\"version\":\"%u.%u.%u.%u\",\"windows\":{\"version\":\"%lu.%lu.%lu\","
                    L"\"bits\":%d},\"checked_at\":\"%04u-%02u-%02uT%02u:%02u:%02u%lc%02d:%02d\","
                    L"\"rows\":[",
                    version.numbers[0], version.numbers[1], version.numbers[2], version.numbers[3],
                    windows.major, windows.minor, windows.build, windows.bits, at.wYear, at.wMonth,
                    at.wDay, at.wHour, at.wMinute, at.wSecond,
                    report.utcOffsetMinutes < 0 ? L'-' : L'+', offset / 60, offset % 60);
    bool allTicked = true;
    for (int row = StartupRow; row <= CompanionRow; ++row) {
        const bool ticked = Passed(report, static_cast<StatusRow>(row));
        allTicked = allTicked && ticked;
        AppendFormatted(json, L"%ls{\"key\":\"%ls\",\"label\":", row > 0 ? L"," : L"",
                        kRowKeys[row]);
        AppendString(json, rowTexts[row].label);
        json += L",\"sentence\":";
        AppendString(json, report.sentences[row]);
        json += ticked ? L",\"ticked\":true" : L",\"ticked\":false";
        AppendEvidence(json, report, static_cast<StatusRow>(row), windows);
        json += L"}";
    }
    json += L"],\"firewall_line\":";
    if (const wchar_t* line = report.firewallLine.Text())
        AppendString(json, line);
    else
        json += L"null";
    json += allTicked ? L",\"all_ticked\":true}\r\n" : L",\"all_ticked\":false}\r\n";
    if (CStringT::AllocationFailures() != failuresBefore)
        return {};
    return json;
}
