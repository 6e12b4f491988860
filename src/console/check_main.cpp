// KivoWebLauncherCheck: the dialog's five checks for scripts and for many PCs at once. It runs the
// same check sequence, prints the result as the dialog copies it (or as JSON) once every row is
// answered, and tells the result by its exit status. It writes nothing and opens no window.
#include "checks/check_sequence.h"
#include "checks/report_text.h"
#include "console/console_output.h"
#include "console/report_json.h"
#include "framework/dll_search.h"

#include <cwchar>

namespace {

constexpr wchar_t kProgram[] = L"KivoWebLauncherCheck";

enum ExitStatus {
    EveryRowTicked = 0,
    ProcessListUnreadable = 1,
    RowNotTicked = 2,
    WrongArgument = 3,
    OutOfMemory = 4,
};

constexpr wchar_t kUsage[] =
    L"사용법: KivoWebLauncherCheck.exe [--json]\r\n"
    L"KivoWebLauncherManager 와 같은 다섯 항목을 같은 방법으로 검사하고 결과를 출력합니다.\r\n"
    L"  --json      결과를 JSON 으로 출력합니다 (ASCII 문자만 씁니다).\r\n"
    L"  --help, /?  이 도움말을 출력합니다.\r\n"
    L"종료 코드: 0 모든 항목 통과, 2 통과하지 못한 항목이 있음, 1 프로세스 목록을 읽을 수 없음,\r\n"
    L"           3 잘못된 인수, 4 메모리 부족\r\n"
    L"\r\n"
    L"Usage: KivoWebLauncherCheck.exe [--json]\r\n"
    L"Runs the five checks of KivoWebLauncherManager, with the same rules, and prints the "
    L"result.\r\n"
    L"  --json      the result as JSON (in ASCII only)\r\n"
    L"  --help, /?  this help\r\n"
    L"Exit status: 0 every row ticked, 2 a row not ticked, 1 the process list cannot be read,\r\n"
    L"             3 a wrong argument, 4 out of memory\r\n";

void Write(DWORD stream, const wchar_t* text, bool byteOrderMark = false)
{
    WriteToStream(stream, text, static_cast<int>(std::wcslen(text)), byteOrderMark);
}

[[nodiscard]] bool EveryRowPassed(const CheckReport& report)
{
    for (int row = StartupRow; row <= CompanionRow; ++row) {
        if (!Passed(report, static_cast<StatusRow>(row)))
            return false;
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SearchDllsInTheSystemFolderOnly();
    const wchar_t* argument = argc == 2 ? argv[1] : nullptr;
    const bool json = argument && std::wcscmp(argument, L"--json") == 0;
    if (argument && (std::wcscmp(argument, L"--help") == 0 || std::wcscmp(argument, L"/?") == 0)) {
        Write(STD_OUTPUT_HANDLE, kUsage);
        return EveryRowTicked;
    }
    if (argc > 2 || (argument && !json)) {
        Write(STD_ERROR_HANDLE, kUsage);
        return WrongArgument;
    }

    // Its line is kept for the output, which is written only once it is whole.
    CheckReport report(LineEcho::None);
    switch (RunChecks(report, nullptr)) {
    case ChecksEnd::ProcessListUnreadable:
        Write(STD_ERROR_HANDLE,
              L"프로세스 목록을 읽을 수 없습니다.\r\nThe process list cannot be read.\r\n");
        return ProcessListUnreadable;
    case ChecksEnd::OutOfMemory:
        break;
    case ChecksEnd::Answered:
        const CStringT output = json ? ReportJson(report, kProgram) : ReportText(report, kProgram);
        if (output.IsEmpty())
            break;
        // JSON is ASCII, and a byte order mark before it would be taken for part of it.
        WriteToStream(STD_OUTPUT_HANDLE, output, output.GetLength(), !json);
        return EveryRowPassed(report) ? EveryRowTicked : RowNotTicked;
    }
    Write(STD_ERROR_HANDLE, L"메모리가 부족합니다.\r\nOut of memory.\r\n");
    return OutOfMemory;
}
