#include "e2e/program_run.h"

#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/shared_files.h"
#include "support/test_handles.h"
#include "support/test_paths.h"
#include "support/waits.h"

#include <cstdio>
#include <sstream>

namespace {

// A name no other file has: one built from the process id could be that of a file an earlier
// test program's run left open, for Wine's own processes may inherit the handle and keep it.
std::wstring NewOutputPath()
{
    wchar_t path[MAX_PATH] = {};
    GetTempFileNameW(TempPath(L"").c_str(), L"out", 0, path);
    return path;
}

} // namespace

ProgramRun::ProgramRun(const std::wstring& arguments, const wchar_t* program,
                       const std::function<void(DWORD mainThread)>& beforeItRuns)
    : m_outputPath(NewOutputPath())
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const UniqueFileHandle output(CreateFileW(m_outputPath.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) {
        m_failure = "cannot create the output file, error " + std::to_string(GetLastError());
        return;
    }
    const std::wstring path = ThisProgramFolder() + L"\\" + program;
    std::wstring commandLine = CommandLineOf(path, arguments);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (StartProcess(path.c_str(), commandLine.data(), TRUE, nullptr, startup, started,
                     beforeItRuns ? CREATE_SUSPENDED : 0) == FALSE) {
        m_failure = "CreateProcessW failed, error " + std::to_string(GetLastError());
        return;
    }
    if (beforeItRuns) {
        beforeItRuns(started.dwThreadId);
        ResumeThread(started.hThread);
    }
    CloseHandle(started.hThread);
    m_process.reset(started.hProcess);
    m_processId = started.dwProcessId;
}

ProgramRun::~ProgramRun()
{
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 0);
        WaitForSingleObject(m_process.get(), INFINITE);
    }
    DeleteFileW(m_outputPath.c_str());
}

testing::AssertionResult ProgramRun::Started() const
{
    if (m_failure.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "starting the program: " << m_failure;
}

HWND ProgramRun::WaitForMainDialog() const
{
    return WaitForWindow(FindMainDialog, m_processId);
}

testing::AssertionResult ProgramRun::Ends(DWORD timeoutMs) const
{
    return EndsWithStatus(0, timeoutMs);
}

testing::AssertionResult ProgramRun::EndsWithStatus(DWORD expected, DWORD timeoutMs) const
{
    if (WaitForSingleObject(m_process.get(), Deadline(timeoutMs)) != WAIT_OBJECT_0)
        return testing::AssertionFailure()
               << "the program still runs after " << Deadline(timeoutMs) << " ms";
    DWORD status = 0;
    GetExitCodeProcess(m_process.get(), &status);
    if (status != expected) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "0x%08lx", static_cast<unsigned long>(status));
        return testing::AssertionFailure() << "the program ended with status " << shown;
    }
    return testing::AssertionSuccess();
}

std::string ProgramRun::Output() const
{
    return ReadSharedFile(m_outputPath);
}

ScopedVariable::ScopedVariable(const wchar_t* name, const std::wstring& value) : m_name(name)
{
    SetEnvironmentVariableW(name, value.c_str());
}

ScopedVariable::~ScopedVariable()
{
    SetEnvironmentVariableW(m_name, nullptr);
}

ScopedLogFile::ScopedLogFile(const wchar_t* variable, const wchar_t* name)
    : m_path(TempPath(name)), m_variable(variable, m_path)
{
    DeleteFileW(m_path.c_str());
}

ScopedLogFile::~ScopedLogFile()
{
    DeleteFileW(m_path.c_str());
}

std::vector<std::string> ScopedLogFile::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream file(ReadSharedFile(m_path));
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

void RunAndClose(const std::function<void(const ProgramRun& run, HWND dialog)>& act,
                 const wchar_t* program)
{
    ProgramRun run({}, program);
    ASSERT_TRUE(run.Started());
    const HWND dialog = run.WaitForMainDialog();
    ASSERT_TRUE(dialog) << "the dialog did not show";
    act(run, dialog);
    if (IsWindow(dialog))
        ClickButton(dialog, IDOK);
    EXPECT_TRUE(run.Ends());
}

void ClickButton(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

testing::AssertionResult BringToFront(HWND window)
{
    if (ComeToFront(window))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window did not come to the foreground";
}
