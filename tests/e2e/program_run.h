// One run of the real program, started as a user starts it, its standard output going to a file
// of the run's own; and the ways the tests act on its windows from outside.
#pragma once

#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

class ProgramRun {
public:
    // Starts KivoWebLauncherManager.exe from the tests' folder, with these words after its name
    // on the command line. The program inherits the test's environment.
    explicit ProgramRun(const std::wstring& arguments = {});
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
    // Whether the process ends within the time.
    [[nodiscard]] testing::AssertionResult Ends(DWORD timeoutMs = 10000) const;
    // What the program has written to its standard output.
    [[nodiscard]] std::string Output() const;

private:
    std::wstring m_outputPath;
    UniqueKernelHandle m_process;
    DWORD m_processId = 0;
    std::string m_failure;
};

// A click on a dialog's button, as the button itself sees it.
void ClickButton(HWND dialog, int id);
// A key press and release on the keyboard, reaching the foreground window; modifier, if not 0,
// is held down around it.
void PressKey(WORD key, WORD modifier = 0);
// Makes the window the foreground window, as the user's click on it would.
[[nodiscard]] testing::AssertionResult BringToFront(HWND window);
