// Processes the tests start: copies of the tests' idle program, running under a file name of the
// test's choosing, for probes and end-to-end runs that look for a process by name.
#pragma once

#include "framework/unique_resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// CreateProcessW, asked again, up to three times in all, where it fails with ERROR_INTERNAL_ERROR:
// under heavy load Wine's new process now and then dies in its own start-up (seen with both cores
// busy), which Windows does not do.
[[nodiscard]] BOOL StartProcess(const wchar_t* path, wchar_t* commandLine, BOOL inheritHandles,
                                const wchar_t* folder, STARTUPINFOW& startup,
                                PROCESS_INFORMATION& started, DWORD creationFlags = 0);

// The command line that starts the program at path, quoted, with these words after its name.
[[nodiscard]] std::wstring CommandLineOf(const std::wstring& path, const std::wstring& arguments);

// Copies the idle program to a new folder under %TEMP% as fileName and starts it there. Once
// Started() holds, the process is in the process list under that name. When the owner goes, it
// ends the process, waits for it, and removes the copy and its folder.
class IdleProcess {
public:
    explicit IdleProcess(const std::wstring& fileName);
    ~IdleProcess();
    IdleProcess(const IdleProcess&) = delete;
    IdleProcess& operator=(const IdleProcess&) = delete;
    IdleProcess(IdleProcess&&) = delete;
    IdleProcess& operator=(IdleProcess&&) = delete;

    // Says why the start failed, if it did: ASSERT_TRUE(process.Started()).
    [[nodiscard]] testing::AssertionResult Started() const;
    // The copy's full path.
    [[nodiscard]] const std::wstring& Path() const { return m_path; }

private:
    struct ProcessHandleTraits {
        using Type = HANDLE;
        static Type Empty() { return nullptr; }
        static void Close(Type handle) { CloseHandle(handle); }
    };

    std::wstring m_folder;
    std::wstring m_path;
    UniqueResource<ProcessHandleTraits> m_process;
    std::string m_failure;
};
