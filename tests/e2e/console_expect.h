// The console program's output as a script reads it, checked against what it must hold: its
// exit status, its text (as the dialog copies it, after a byte order mark) and its JSON, each with
// the time of its checks within the run.
#pragma once

#include "e2e/console_run.h"
#include "support/lines.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The keys in the order the program writes them, which is the order PowerShell's ConvertFrom-Json
// shows them in.
using Json = nlohmann::ordered_json;

inline constexpr char kConsoleProgram[] = "KivoWebLauncherCheck";
inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The rows' keys, in row order.
inline const char* const kRowKeys[] = {"startup", "firewall", "files", "process", "companion"};

// Times as a FILETIME counts them, in 100-ns ticks.
using Ticks = long long;

// One run of the console program with its span: the time its checks took, truncated to the second
// as the program gives it, lies within.
struct TimedRun {
    ConsoleRun run;
    Ticks from;
    Ticks to;
};
[[nodiscard]] TimedRun RunTimed(const std::wstring& arguments);

// What a run must print: each row's line of the text (UTF-8, without its line end) and its object
// of the JSON, and the firewall line. Where rowLines is empty the text is not checked, and where
// the objects hold only the fields of every row, the JSON's rows are checked for those alone.
struct ConsoleExpectations {
    std::vector<std::string> rowLines;
    std::vector<Json> rowObjects;
    std::string firewallLine;
    bool allTicked = false;
};

// The run ended as its rows say (0 where all are ticked, else 2), with nothing on standard error.
void ExpectRowsStatus(const ConsoleRun& run, bool allTicked);
// One JSON object in ASCII alone, with exactly its fields.
void ExpectJson(const TimedRun& timed, const ConsoleExpectations& expected);
// The program and its version, the Windows, the checks' local time, a line each for the rows, and
// the firewall line.
void ExpectText(const TimedRun& timed, const ConsoleExpectations& expected);
[[nodiscard]] std::vector<std::string> Keys(const Json& object);
