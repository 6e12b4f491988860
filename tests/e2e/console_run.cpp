#include "e2e/console_run.h"

#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/shared_files.h"
#include "support/test_handles.h"
#include "support/test_paths.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A file the program's stream goes to, removed when its owner goes. A name no other file has, as
// for the dialog's output (program_run.cpp).
class StreamFile {
public:
    StreamFile()
    {
        wchar_t path[MAX_PATH] = {};
        GetTempFileNameW(TempPath(L"").c_str(), L"con", 0, path);
        m_path = path;
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        m_handle.reset(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile()
    {
        m_handle.reset();
        DeleteFileW(m_path.c_str());
    }

    [[nodiscard]] HANDLE handle() const { return m_handle.get(); }
    // Closes the test's own handle first, so that what is read is all the program wrote.
    [[nodiscard]] std::string Read()
    {
        m_handle.reset();
        return ReadSharedFile(m_path);
    }

private:
    std::wstring m_path;
    UniqueFileHandle m_handle;
};

// Where the suite asks for them (KIVO_JSON_OUTPUTS names a folder), the JSON outputs are kept for
// the schema check that follows the suite, each in a file named by its case and the first number
// free: the case runs in both Windows of the x86 tree, whose process ids are alike, and its runs
// there may meet in the one folder.
void KeepJsonOutput(const std::string& json)
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KIVO_JSON_OUTPUTS", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string caseName = test ? std::string(test->test_suite_name()) + '.' + test->name()
                                : std::string("outside-a-case");
    // A case with a parameter has a / in its name.
    std::replace(caseName.begin(), caseName.end(), '/', '-');
    std::wstring path;
    UniqueFileHandle file;
    for (int number = 1; !file; ++number) {
        const std::string name = caseName + '.' + std::to_string(number) + ".json";
        path = std::wstring(folder) + L'\\' + std::wstring(name.begin(), name.end());
        file.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    DWORD written = 0;
    EXPECT_TRUE(file && WriteFile(file.get(), json.data(), static_cast<DWORD>(json.size()),
                                  &written, nullptr))
        << "cannot keep the JSON output in " << Utf8(path) << ", error " << GetLastError();
}

} // namespace

ConsoleRun RunConsoleProgram(const std::wstring& arguments, const wchar_t* program)
{
    ConsoleRun run;
    StreamFile output;
    StreamFile errors;
    if (output.handle() == INVALID_HANDLE_VALUE || errors.handle() == INVALID_HANDLE_VALUE) {
        run.failure = "cannot create the output files, error " + std::to_string(GetLastError());
        return run;
    }
    const std::wstring path = ThisProgramFolder() + L"\\" + program;
    std::wstring commandLine = CommandLineOf(path, arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.handle();
    startup.hStdError = errors.handle();
    PROCESS_INFORMATION started = {};
    if (StartProcess(path.c_str(), commandLine.data(), TRUE, nullptr, startup, started) == FALSE) {
        run.failure = "CreateProcessW failed, error " + std::to_string(GetLastError());
        return run;
    }
    CloseHandle(started.hThread);
    const UniqueKernelHandle process(started.hProcess);
    if (WaitForSingleObject(process.get(), Deadline(20000)) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), INFINITE);
        run.failure = "the program still ran after " + std::to_string(Deadline(20000)) + " ms";
        return run;
    }
    GetExitCodeProcess(process.get(), &run.status);
    run.ended = true;
    run.output = output.Read();
    run.errors = errors.Read();
    if (arguments.find(L"--json") != std::wstring::npos && !run.output.empty())
        KeepJsonOutput(run.output);
    return run;
}
