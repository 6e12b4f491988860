#include "checks/report_text.h"

#include "checks/windows_version.h"

#include <cstring>

namespace {

// The file version in the running program's version block (resource 1), as four numbers.
struct FileVersion {
    WORD numbers[4];
};

FileVersion ProgramFileVersion()
{
    FileVersion version = {};
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1),
                                     MAKEINTRESOURCEW(16)); // RT_VERSION
    const HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
    const auto* block = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    // The fixed part follows the block's header and its key "VS_VERSION_INFO", 32-bit aligned.
    constexpr DWORD kFixedAt = 40;
    VS_FIXEDFILEINFO fixed;
    if (!block || SizeofResource(program, found) < kFixedAt + sizeof fixed)
        return version;
    std::memcpy(&fixed, block + kFixedAt, sizeof fixed);
    if (fixed.dwSignature == 0xFEEF04BD)
        version = {{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                    HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)}};
    return version;
}

} // namespace

CStringT ReportText(const CheckReport& report, const wchar_t* program)
{
    const unsigned failuresBefore = CStringT::AllocationFailures();
    const FileVersion version = ProgramFileVersion();
    const WindowsVersion windows = GetWindowsVersion();
    const SYSTEMTIME& at = report.checkedAt;
    CStringT text;
    text.Format(L"%ls %u.%u.%u.%u\r\nWindows %lu.%lu.%lu %d비트\r\n"
                L"%04u-%02u-%02u %02u:%02u:%02u\r\n",
                program, version.numbers[0], version.numbers[1], version.numbers[2],
                version.numbers[3], windows.major,
                windows.minor, windows.build, windows.bits,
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
