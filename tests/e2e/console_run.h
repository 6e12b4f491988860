// One run of the console program, or of its copy with the platform substitutes of
// program_seams.cpp, to its end: started from the tests' folder as a script starts it, its
// standard output and standard error each going to a file of the run's own.
#pragma once

#include <windows.h>

#include <string>

struct ConsoleRun {
    // False when it could not be started or did not end in time; failure says which.
    bool ended = false;
    std::string failure;
    DWORD status = 0;
    // The bytes it wrote to each stream.
    std::string output;
    std::string errors;
};

// The run with these words after the program's name on its command line. The program inherits
// the test's environment.
[[nodiscard]] ConsoleRun RunConsoleProgram(const std::wstring& arguments,
                                           const wchar_t* program = L"KivoWebLauncherCheck.exe");
