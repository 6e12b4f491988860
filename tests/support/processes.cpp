#include "support/processes.h"

#include "support/test_paths.h"
#include "support/waits.h"

#include <tlhelp32.h>

namespace {

std::string WithLastError(const char* what)
{
    // Read before any string is built, since an allocation may change the thread's last error.
    const DWORD error = GetLastError();
    return std::string(what) + " failed, error " + std::to_string(error);
}

// A new folder for each copy, so several copies of one name can run at once. Process ids come
// round again, so a folder left by a run that was cut short is passed over.
std::wstring MakeTempFolder()
{
    static unsigned copies = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring stem = temp + (L"idle-" + std::to_wstring(GetCurrentProcessId()) + L"-");
    for (;;) {
        // The counter lasts for the whole run: process 1234 tries idle-1234-1 first, and if that
        // folder exists goes on to idle-1234-2.
        std::wstring folder = stem + std::to_wstring(++copies);
        if (CreateDirectoryW(folder.c_str(), nullptr) != FALSE)
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
}

// Checked, not assumed, before a test relies on it: the process is listed under its file name.
bool IsListedAs(DWORD processId, const std::wstring& fileName)
{
    UniqueSnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more != FALSE;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == processId)
            return fileName == entry.szExeFile;
    }
    return false;
}

} // namespace

BOOL StartProcess(const wchar_t* path, wchar_t* commandLine, BOOL inheritHandles,
                  const wchar_t* folder, STARTUPINFOW& startup, PROCESS_INFORMATION& started,
                  DWORD creationFlags)
{
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(path, commandLine, nullptr, nullptr, inheritHandles, creationFlags,
                           nullptr, folder, &startup, &started) != FALSE)
            return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3)
            return FALSE;
    }
}

std::wstring CommandLineOf(const std::wstring& path, const std::wstring& arguments)
{
    std::wstring commandLine = L'"' + path + L'"';
    if (!arguments.empty())
        commandLine += L' ' + arguments;
    return commandLine;
}

IdleProcess::IdleProcess(const std::wstring& fileName) : m_folder(MakeTempFolder())
{
    if (m_folder.empty()) {
        m_failure = WithLastError("CreateDirectoryW");
        return;
    }
    m_path = m_folder + L"\\" + fileName;
    const std::wstring source = ThisProgramFolder() + L"\\idle_process.exe";
    if (CopyFileW(source.c_str(), m_path.c_str(), TRUE) == FALSE) {
        m_failure = WithLastError("CopyFileW");
        return;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (StartProcess(m_path.c_str(), nullptr, FALSE, m_folder.c_str(), startup, started) == FALSE) {
        m_failure = WithLastError("CreateProcessW");
        return;
    }
    CloseHandle(started.hThread);
    // Owned before the wait below, so the destructor ends the process even if it never gets
    // listed.
    m_process.reset(started.hProcess);

    bool listed = false;
    // The wait also stops when the process has ended, as a zero timeout gives WAIT_TIMEOUT only
    // while it runs. So settled without listed means it ended, and neither means the time ran out.
    const bool settled = WaitUntil([&] {
        listed = IsListedAs(started.dwProcessId, fileName);
        return listed || WaitForSingleObject(m_process.get(), 0) != WAIT_TIMEOUT;
    });
    if (listed)
        return;
    m_failure = settled ? "the idle program ended by itself"
                        : "the process did not appear in the process list in time";
}

IdleProcess::~IdleProcess()
{
    if (m_process) {
        TerminateProcess(m_process.get(), 0);
        // TerminateProcess does not wait for the end, and a running program's file cannot be
        // deleted.
        WaitForSingleObject(m_process.get(), INFINITE);
        m_process.reset();
    }
    if (m_folder.empty())
        return;
    DeleteFileW(m_path.c_str());
    // Fails too if the copy is still in the folder, so this one check also covers the deletion
    // above.
    if (RemoveDirectoryW(m_folder.c_str()) == FALSE)
        ADD_FAILURE() << WithLastError("removing the idle program's copy");
}

testing::AssertionResult IdleProcess::Started() const
{
    if (m_failure.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "starting a copy of the idle program: " << m_failure;
}
