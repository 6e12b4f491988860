// One run of the real program, started as a user starts it, its standard output going to a file
// of the run's own; and the ways the tests act on its windows from outside.
#pragma once

#include "support/keyboard.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ProgramRun {
public:
    // Starts the program (KivoWebLauncherManager.exe, or its copy with the platform substitutes
    // of program_seams.cpp) from the tests' folder, with these words after its name on the
    // command line. The program inherits the test's environment. beforeItRuns, if given, is
    // called with the program's main thread before that thread has run at all.
    explicit ProgramRun(const std::wstring& arguments = {},
                        const wchar_t* program = L"KivoWebLauncherManager.exe",
                        const std::function<void(DWORD mainThread)>& beforeItRuns = {});
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ProgramRun(ProgramRun&&) = delete;
    ProgramRun& operator=(ProgramRun&&) = delete;
    // Ends the program if it is still running, and removes the output file.
    ~ProgramRun();

    [[nodiscard]] testing::AssertionResult Started() const;
    [[nodiscard]] DWORD ProcessId() const { return m_processId; }
    // The main dialog once it shows, or null after 10 s.
    [[nodiscard]] HWND WaitForMainDialog() const;
    // Whether the process ends within the time, with exit status 0: however it is closed, the
    // program ends normally, so a crash on the way out fails.
    [[nodiscard]] testing::AssertionResult Ends(DWORD timeoutMs = 10000) const;
    // Whether the process ends within the time with this exit status.
    [[nodiscard]] testing::AssertionResult EndsWithStatus(DWORD expected,
                                                          DWORD timeoutMs = 10000) const;
    // What the program has written to its standard output.
    [[nodiscard]] std::string Output() const;

private:
    std::wstring m_outputPath;
    UniqueKernelHandle m_process;
    DWORD m_processId = 0;
    std::string m_failure;
};

// An environment variable of the test's, which the programs it starts inherit.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value);
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ScopedVariable(ScopedVariable&&) = delete;
    ScopedVariable& operator=(ScopedVariable&&) = delete;
    ~ScopedVariable();

private:
    const wchar_t* m_name;
};

// A file that the programs the test starts append lines to, named to them by an environment
// variable; it is removed when its owner is made and when it goes.
class ScopedLogFile {
public:
    ScopedLogFile(const wchar_t* variable, const wchar_t* name);
    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;
    ScopedLogFile(ScopedLogFile&&) = delete;
    ScopedLogFile& operator=(ScopedLogFile&&) = delete;
    ~ScopedLogFile();

    [[nodiscard]] std::vector<std::string> Lines() const;

private:
    std::wstring m_path;
    ScopedVariable m_variable;
};

// Starts the program, waits for its dialog, lets act do what the test wants with it, closes it
// with OK unless act has ended the program, and checks that the program ends with status 0.
void RunAndClose(const std::function<void(const ProgramRun& run, HWND dialog)>& act,
                 const wchar_t* program = L"KivoWebLauncherManager.exe");

// A click on a dialog's button, as the button itself sees it.
void ClickButton(HWND dialog, int id);
// Makes the window the foreground window, as the user's click on it would.
[[nodiscard]] testing::AssertionResult BringToFront(HWND window);
