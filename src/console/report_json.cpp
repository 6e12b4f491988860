#include "console/report_json.h"

#include "checks/versions.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace {

// Indexed by StatusRow.
constexpr const wchar_t* kRowKeys[] = {L"startup", L"firewall", L"files", L"process", L"companion"};
static_assert(std::size(kRowKeys) == kRowCount);

// The text as a JSON string, quotes included, in ASCII only. Built in pieces through a buffer, so
// that a long text takes a few allocations rather than one a character.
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
        const wchar_t unit = *at;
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

void AppendFormatted(CStringT& json, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CStringT formatted;
    formatted.FormatV(format, args);
    va_end(args);
    json += formatted;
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
        json += ticked ? L",\"ticked\":true}" : L",\"ticked\":false}";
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
