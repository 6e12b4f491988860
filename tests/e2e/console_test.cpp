// The console program as a script reads it: across the table of machine states its rows are the
// dialog's, run for run, as JSON read by a real parser and as the text the dialog copies, and its
// exit status says whether every row passed; its usage, and a wrong argument. Its streams are
// files, as in a script's redirect, or a console of the test's own.
#include "app/version.h"
#include "e2e/console_run.h"
#include "e2e/machines.h"
#include "support/prefix_fixtures.h"
#include "support/processes.h"
#include "support/test_handles.h"
#include "support/test_paths.h"
#include "support/this_windows.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The keys in the order the program writes them, which is the order PowerShell's ConvertFrom-Json
// shows them in.
using Json = nlohmann::ordered_json;

constexpr UINT kTicked = 0x2000;
constexpr char kProgram[] = "KivoWebLauncherCheck";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
const char* const kRowKeys[] = {"startup", "firewall", "files", "process", "companion"};

// Times as a FILETIME counts them, in 100-ns ticks.
using Ticks = long long;
constexpr Ticks kTicksPerSecond = 10'000'000;
constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;

Ticks TicksOf(const FILETIME& time)
{
    return static_cast<Ticks>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

FILETIME FileTimeOf(Ticks ticks)
{
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// How far the test's own zone is ahead of UTC at that moment, asked of the zone's rules rather than
// of the call the program makes.
int OwnOffsetMinutes(Ticks utc)
{
    const FILETIME utcTime = FileTimeOf(utc);
    SYSTEMTIME universal = {};
    SYSTEMTIME local = {};
    FileTimeToSystemTime(&utcTime, &universal);
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    FILETIME localTime = {};
    SystemTimeToFileTime(&local, &localTime);
    return static_cast<int>((TicksOf(localTime) - utc) / kTicksPerMinute);
}

// The date and time of a text, "yyyy-mm-dd" and "hh:mm:ss", as ticks; none when they name no time.
std::optional<Ticks> ParseTime(const std::string& date, const std::string& time)
{
    SYSTEMTIME parts = {};
    int fields[6] = {};
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d", &fields[0], &fields[1], &fields[2]) != 3 ||
        std::sscanf(time.c_str(), "%2d:%2d:%2d", &fields[3], &fields[4], &fields[5]) != 3)
        return std::nullopt;
    WORD* const targets[] = {&parts.wYear, &parts.wMonth,  &parts.wDay,
                             &parts.wHour, &parts.wMinute, &parts.wSecond};
    for (int field = 0; field < 6; ++field)
        *targets[field] = static_cast<WORD>(fields[field]);
    FILETIME ticks = {};
    if (SystemTimeToFileTime(&parts, &ticks) == FALSE)
        return std::nullopt;
    return TicksOf(ticks);
}

// One run of the console program with its span: the time its checks took, truncated to the second
// as the program gives it, lies within.
struct TimedRun {
    ConsoleRun run;
    Ticks from;
    Ticks to;
};

Ticks Now()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return TicksOf(now);
}

TimedRun RunTimed(const std::wstring& arguments)
{
    TimedRun timed;
    timed.from = Now() / kTicksPerSecond * kTicksPerSecond;
    timed.run = RunConsoleProgram(arguments);
    timed.to = Now();
    return timed;
}

// The local time the text gives (date, time) lies within the run's span.
void ExpectLocalTimeInRun(const std::string& date, const std::string& time, const TimedRun& timed)
{
    const std::optional<Ticks> local = ParseTime(date, time);
    ASSERT_TRUE(local) << date << ' ' << time << " is not a time";
    const int offset = OwnOffsetMinutes(timed.from);
    const Ticks utc = *local - offset * kTicksPerMinute;
    EXPECT_TRUE(utc >= timed.from && utc <= timed.to)
        << date << ' ' << time << " is not the local time of the run, offset " << offset
        << " minutes";
}

// "2027-01-02T20:30:00+09:00": the checks' local time with its zone's offset.
void ExpectCheckedAt(const Json& checkedAt, const TimedRun& timed)
{
    ASSERT_TRUE(checkedAt.is_string()) << checkedAt;
    const std::string text = checkedAt.get<std::string>();
    static const std::regex form(R"((\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})([+-])(\d{2}):(\d{2}))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, form)) << text;
    const int offset =
        (parts[3] == "-" ? -1 : 1) * (std::stoi(parts[4].str()) * 60 + std::stoi(parts[5].str()));
    const std::optional<Ticks> local = ParseTime(parts[1].str(), parts[2].str());
    ASSERT_TRUE(local) << text << " is not a time";
    const Ticks utc = *local - offset * kTicksPerMinute;
    EXPECT_TRUE(utc >= timed.from && utc <= timed.to) << text << " is not the time of the run";
    EXPECT_EQ(offset, OwnOffsetMinutes(utc)) << text;
}

std::vector<std::string> Keys(const Json& object)
{
    std::vector<std::string> keys;
    if (object.is_object()) {
        for (const auto& item : object.items())
            keys.push_back(item.key());
    }
    return keys;
}

bool IsTicked(const ListRow& row)
{
    return row.checkState == kTicked;
}

// The dialog's line without its line end: the text mode of its standard output writes CR LF.
std::string LineOf(const ReadRun& dialog)
{
    const size_t end = dialog.output.size() - std::min<size_t>(dialog.output.size(), 2);
    EXPECT_EQ(dialog.output.substr(end), "\r\n") << dialog.output;
    return dialog.output.substr(0, end);
}

// The run ended as its rows say, with nothing on standard error.
void ExpectRowsStatus(const ConsoleRun& run, const ReadRun& dialog)
{
    ASSERT_TRUE(run.ended) << run.failure;
    const bool allTicked = std::all_of(dialog.rows.begin(), dialog.rows.end(), IsTicked);
    EXPECT_EQ(run.status, allTicked ? 0u : 2u);
    EXPECT_EQ(run.errors, "");
}

// One JSON object in ASCII alone, with exactly its fields, holding what the dialog showed.
void ExpectJson(const TimedRun& timed, const ReadRun& dialog)
{
    const std::string& output = timed.run.output;
    const auto notPrintable = std::find_if(output.begin(), output.end(),
                                           [](char byte) { return byte < 0x20 || byte > 0x7E; });
    // Its one line end, after the object.
    EXPECT_EQ(notPrintable - output.begin(), static_cast<ptrdiff_t>(output.size()) - 2)
        << "a byte outside printable ASCII before the line end: " << output;
    EXPECT_EQ(output.substr(std::max<size_t>(output.size(), 2) - 2), "\r\n");
    const Json report = Json::parse(output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << "not one JSON value: " << output;
    ASSERT_EQ(Keys(report), (std::vector<std::string>{"program", "version", "windows", "checked_at",
                                                      "rows", "firewall_line", "all_ticked"}))
        << report;
    EXPECT_EQ(report.at("program"), kProgram);
    EXPECT_EQ(report.at("version"), KIVO_VERSION_TEXT);
    const Json& windows = report.at("windows");
    ASSERT_EQ(Keys(windows), (std::vector<std::string>{"version", "bits"})) << windows;
    const ThisWindows expected = AskThisWindows();
    EXPECT_EQ(windows.at("version"), Utf8(expected.version));
    EXPECT_EQ(windows.at("bits"), expected.bits);
    ExpectCheckedAt(report.at("checked_at"), timed);

    const Json& rows = report.at("rows");
    ASSERT_TRUE(rows.is_array()) << rows;
    ASSERT_EQ(rows.size(), dialog.rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(kRowKeys[row]);
        const Json& answer = rows[row];
        ASSERT_EQ(Keys(answer), (std::vector<std::string>{"key", "label", "sentence", "ticked"}))
            << answer;
        EXPECT_EQ(answer.at("key"), kRowKeys[row]);
        EXPECT_EQ(answer.at("label"), Utf8(dialog.rows[row].label));
        EXPECT_EQ(answer.at("sentence"), Utf8(dialog.rows[row].sentence));
        EXPECT_EQ(answer.at("ticked"), IsTicked(dialog.rows[row]));
    }
    EXPECT_EQ(report.at("firewall_line"), LineOf(dialog));
    EXPECT_EQ(report.at("all_ticked"),
              std::all_of(dialog.rows.begin(), dialog.rows.end(), IsTicked));
}

// The lines of a text that ends each with CR LF, and has no other CR or LF.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text after the last CR LF";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF: " << line;
    return lines;
}

// The text the dialog copies, after the byte order mark by which Notepad knows UTF-8: the
// program and its version, the Windows, the checks' local time, a line each for the rows the
// dialog showed, and the dialog's firewall line.
void ExpectText(const TimedRun& timed, const ReadRun& dialog)
{
    const std::string& output = timed.run.output;
    ASSERT_EQ(output.substr(0, 3), kByteOrderMark);
    const std::vector<std::string> lines = LinesOf(output.substr(3));
    ASSERT_EQ(lines.size(), 4 + dialog.rows.size()) << output;
    EXPECT_EQ(lines[0], std::string(kProgram) + " " KIVO_VERSION_TEXT);
    const ThisWindows windows = AskThisWindows();
    EXPECT_EQ(lines[1],
              Utf8(L"Windows " + windows.version + L' ' + std::to_wstring(windows.bits) + L"비트"));
    static const std::regex form(R"((\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2}))");
    std::smatch parts;
    if (std::regex_match(lines[2], parts, form))
        ExpectLocalTimeInRun(parts[1].str(), parts[2].str(), timed);
    else
        ADD_FAILURE() << "not the time of the checks: " << lines[2];
    for (size_t row = 0; row < dialog.rows.size(); ++row) {
        SCOPED_TRACE(kRowKeys[row]);
        const ListRow& shown = dialog.rows[row];
        EXPECT_EQ(lines[3 + row],
                  Utf8(shown.label) + (IsTicked(shown) ? "\tO\t" : "\tX\t") + Utf8(shown.sentence));
    }
    EXPECT_EQ(lines.back(), LineOf(dialog));
}

// The two forms of the result: the words that ask for each, and what it must hold.
struct Form {
    const char* name;
    const wchar_t* arguments;
    void (*expect)(const TimedRun& timed, const ReadRun& dialog);
};
const Form kForms[] = {
    {"text", L"", ExpectText},
    {"JSON", L"--json", ExpectJson},
};

void CheckMachine(const Machine& machine)
{
    const ArrangedMachine arranged(machine);
    ASSERT_TRUE(arranged.Ready());
    const ReadRun dialog = RunAndRead();
    ASSERT_EQ(dialog.rows.size(), std::size(kRowKeys));
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const TimedRun timed = RunTimed(form.arguments);
        ExpectRowsStatus(timed.run, dialog);
        form.expect(timed, dialog);
    }
}

} // namespace

TEST(ConsoleProgram, AnswersEachMachineAsTheDialogShowsIt)
{
    for (const Machine& machine : kMachines) {
        SCOPED_TRACE(machine.name);
        CheckMachine(machine);
    }
}

// Wine, as Windows does, gives a program whose manifest names no Windows version the older
// version 6.2 from GetVersionExW, and the version it is set to from RtlGetVersion. The Windows
// these tests run on calls itself 6.1, where both agree, so the program is told here that it runs
// on Windows 10 (Wine's setting for one program, its own worker's), where they do not.
TEST(ConsoleProgram, NamesTheVersionWindowsGivesOfItselfNotTheOlderOne)
{
    const wchar_t key[] = L"Software\\Wine\\AppDefaults\\KivoWebLauncherCheck.exe";
    HKEY settings = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &settings, nullptr),
              ERROR_SUCCESS);
    const wchar_t windows10[] = L"win10";
    const LSTATUS set = RegSetValueExW(settings, L"Version", 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(windows10), sizeof windows10);
    RegCloseKey(settings);
    ConsoleRun run;
    if (set == ERROR_SUCCESS)
        run = RunConsoleProgram(L"--json");
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    ASSERT_EQ(set, ERROR_SUCCESS);

    ASSERT_TRUE(run.ended) << run.failure;
    const Json report = Json::parse(run.output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.output;
    const std::string version = report.at("windows").at("version");
    EXPECT_EQ(version.rfind("10.0.", 0), 0u) << version;
}

TEST(ConsoleProgram, PrintsItsUsageWhenAskedAndForAnyOtherArguments)
{
    const struct {
        const char* name;
        const wchar_t* arguments;
        DWORD status; // 0 where it was asked for, on standard output; else 3, on standard error
    } cases[] = {
        {"--help", L"--help", 0},
        {"/?", L"/?", 0},
        {"a wrong argument", L"--jsn", 3},
        {"an argument of another case", L"--JSON", 3},
        {"an empty argument", L"\"\"", 3},
        {"two arguments", L"--json --json", 3},
        {"help and another", L"--help --json", 3},
    };
    std::string usage;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ConsoleRun run = RunConsoleProgram(row.arguments);
        ASSERT_TRUE(run.ended) << run.failure;
        EXPECT_EQ(run.status, row.status);
        const std::string& printed = row.status == 0 ? run.output : run.errors;
        EXPECT_EQ(row.status == 0 ? run.errors : run.output, "") << "on the other stream";
        if (usage.empty())
            usage = printed;
        EXPECT_EQ(printed, usage) << "not the same usage";
    }
    // In Korean, then in English, each half naming the program's words; UTF-8 without a byte
    // order mark, which only the result's text has.
    const std::vector<std::string> lines = LinesOf(usage);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), Utf8(L"사용법: KivoWebLauncherCheck.exe [--json]"));
    const auto english =
        std::find(lines.begin(), lines.end(), "Usage: KivoWebLauncherCheck.exe [--json]");
    ASSERT_NE(english, lines.end()) << usage;
    for (const char* word : {"--json", "--help", "/?"}) {
        SCOPED_TRACE(word);
        const auto names = [word](const std::string& line) {
            return line.find(word) != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(lines.begin() + 1, english, names)) << "in Korean";
        EXPECT_TRUE(std::any_of(english + 1, lines.end(), names)) << "in English";
    }
}

namespace {

// A console of the test's own, in place of any it had, with a code page of its choosing and rows
// wide enough for every line; the test's standard handles are put back when it goes.
class OwnConsole {
public:
    explicit OwnConsole(UINT codePage)
    {
        FreeConsole();
        EXPECT_NE(AllocConsole(), FALSE) << "error " << GetLastError();
        EXPECT_NE(SetConsoleOutputCP(codePage), FALSE) << "error " << GetLastError();
        m_screen.reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
        EXPECT_NE(SetConsoleScreenBufferSize(m_screen.get(), {kWidth, 50}), FALSE)
            << "error " << GetLastError();
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ~OwnConsole()
    {
        m_screen.reset();
        FreeConsole();
        SetStdHandle(STD_OUTPUT_HANDLE, m_output);
        SetStdHandle(STD_ERROR_HANDLE, m_errors);
    }

    // The rows up to the last one written, without their trailing blanks, in UTF-8.
    [[nodiscard]] std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (SHORT row = 0; row < 50; ++row) {
            wchar_t cells[kWidth];
            DWORD read = 0;
            ReadConsoleOutputCharacterW(m_screen.get(), cells, kWidth, {0, row}, &read);
            std::wstring text(cells, read);
            text.erase(text.find_last_not_of(L' ') + 1);
            rows.push_back(Utf8(text));
        }
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }

private:
    static constexpr SHORT kWidth = 250;
    HANDLE m_output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE m_errors = GetStdHandle(STD_ERROR_HANDLE);
    UniqueFileHandle m_screen;
};

// The program run in the test's console, its standard streams the console's.
DWORD RunInConsole(const std::wstring& arguments)
{
    const std::wstring path = ThisProgramFolder() + L"\\KivoWebLauncherCheck.exe";
    std::wstring commandLine = CommandLineOf(path, arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (StartProcess(path.c_str(), commandLine.data(), FALSE, nullptr, startup, started) == FALSE) {
        ADD_FAILURE() << "CreateProcessW failed, error " << GetLastError();
        return 0;
    }
    CloseHandle(started.hThread);
    const UniqueKernelHandle process(started.hProcess);
    DWORD status = 0;
    EXPECT_EQ(WaitForSingleObject(process.get(), Deadline(20000)), WAIT_OBJECT_0);
    GetExitCodeProcess(process.get(), &status);
    return status;
}

// The console shows a TAB as blanks up to its next stop.
std::string Squeezed(const std::string& text)
{
    std::string squeezed;
    for (const char character : text) {
        const bool blank = character == ' ' || character == '\t';
        if (!blank || squeezed.empty() || squeezed.back() != ' ')
            squeezed += blank ? ' ' : character;
    }
    return squeezed;
}

} // namespace

// A console takes the text through its own wide call, so the Hangul shows whatever its code page,
// one with no Hangul included; the byte order mark is for files only.
TEST(ConsoleProgram, WritesHangulToAConsoleWhateverItsCodePage)
{
    const struct {
        const char* name;
        const wchar_t* arguments;
        DWORD status;
        // The line of the checks' time, which may differ by a second between the two runs.
        size_t timeLine;
    } outputs[] = {
        {"the result", L"", 2, 2},
        {"the usage", L"--help", 0, std::string::npos},
    };
    for (const UINT codePage : {437u, 949u}) {
        SCOPED_TRACE("code page " + std::to_string(codePage));
        for (const auto& output : outputs) {
            SCOPED_TRACE(output.name);
            const ConsoleRun redirected = RunConsoleProgram(output.arguments);
            ASSERT_TRUE(redirected.ended) << redirected.failure;
            const std::string& text = redirected.output;
            const std::vector<std::string> expected =
                LinesOf(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(3) : text);
            const OwnConsole console(codePage);
            EXPECT_EQ(RunInConsole(output.arguments), output.status);
            const std::vector<std::string> rows = console.Rows();
            ASSERT_EQ(rows.size(), expected.size());
            for (size_t row = 0; row < rows.size(); ++row) {
                if (row != output.timeLine) {
                    EXPECT_EQ(Squeezed(rows[row]), Squeezed(expected[row]));
                }
            }
        }
    }
}

// The companion's value as the dialog program survives it, whatever its type and size: the console
// program answers it as the dialog does and ends with a status, never a crash.
TEST(ConsoleProgram, AnswersOddCompanionValuesAsTheDialogDoes)
{
    const ScopedFolder folder(TempPath(L"Pellum"));
    const std::wstring& path = folder.path();
    const std::wstring terminated(path.c_str(), path.size() + 1);
    const struct {
        const char* name;
        DWORD type;
        std::wstring data;
    } values[] = {
        {"REG_BINARY holding the folder", REG_BINARY, terminated},
        {"REG_DWORD", REG_DWORD, L"Kv"},
        {"REG_MULTI_SZ", REG_MULTI_SZ, terminated + L'\0'},
        {"empty", REG_SZ, std::wstring(1, L'\0')},
        {"1024 bytes without a terminating zero", REG_SZ, std::wstring(512, L'A')},
        {"larger than the buffer", REG_SZ, terminated + std::wstring(600, L'A')},
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.name);
        const ScopedCompanionKey key;
        key.WriteInstallDirectory(value.type, value.data.data(),
                                  static_cast<DWORD>(value.data.size() * sizeof(wchar_t)));
        const ReadRun dialog = RunAndRead();
        ASSERT_EQ(dialog.rows.size(), std::size(kRowKeys));
        const TimedRun timed = RunTimed(L"--json");
        ExpectRowsStatus(timed.run, dialog);
        ExpectJson(timed, dialog);
    }
}
