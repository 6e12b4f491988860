// The console program as a script reads it: the Windows version it names, its usage, and a wrong
// argument, its Hangul in a console of any code page, and odd companion values answered as the
// dialog answers them. Its streams are files, as in a script's redirect, or a console of the
// test's own. Across the table of machine states it is machine_table_test.cpp's.
#include "e2e/console_expect.h"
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

bool IsTicked(const ListRow& row)
{
    return row.checkState == kTicked;
}

// What the dialog showed, as the console program's JSON must give it: the fields every row has,
// and the dialog's line without the CR LF that the text mode of its standard output writes.
ConsoleExpectations AsTheDialogShowed(const ReadRun& dialog)
{
    ConsoleExpectations expected;
    for (size_t row = 0; row < dialog.rows.size(); ++row) {
        const ListRow& shown = dialog.rows[row];
        expected.rowObjects.push_back({{"key", kRowKeys[row]},
                                       {"label", Utf8(shown.label)},
                                       {"sentence", Utf8(shown.sentence)},
                                       {"ticked", IsTicked(shown)}});
    }
    const std::string& output = dialog.output;
    const size_t end = output.size() - std::min<size_t>(output.size(), 2);
    EXPECT_EQ(output.substr(end), "\r\n") << output;
    expected.firewallLine = output.substr(0, end);
    expected.allTicked = std::all_of(dialog.rows.begin(), dialog.rows.end(), IsTicked);
    return expected;
}

} // namespace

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
    // A code page of 0 leaves the console's own: the OEM code page of its Windows.
    explicit OwnConsole(UINT codePage)
    {
        FreeConsole();
        EXPECT_NE(AllocConsole(), FALSE) << "error " << GetLastError();
        if (codePage == 0)
            EXPECT_EQ(GetConsoleOutputCP(), GetOEMCP());
        else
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

// A console takes the text through its own wide call, so the Hangul shows whatever its code page:
// its own, one with no Hangul, and Korean's; the byte order mark is for files only.
TEST(ConsoleProgram, WritesHangulToAConsoleWhateverItsCodePage)
{
    const struct {
        const char* name;
        const wchar_t* arguments;
        DWORD status;
        // The line of the checks' time, which may differ by a second between the runs.
        size_t timeLine;
    } outputs[] = {
        {"the result", L"", 2, 2},
        {"the usage", L"--help", 0, std::string::npos},
    };
    // Each as it is written to a file, which every console must show alike.
    std::vector<std::vector<std::string>> redirectedLines;
    for (const auto& output : outputs) {
        const ConsoleRun redirected = RunConsoleProgram(output.arguments);
        ASSERT_TRUE(redirected.ended) << redirected.failure;
        const std::string& text = redirected.output;
        redirectedLines.push_back(
            LinesOf(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(3) : text));
    }
    // The console's own code page first: 949 in Korean Windows.
    for (const UINT codePage : {0u, 437u, 949u}) {
        SCOPED_TRACE(codePage == 0 ? "the console's own code page, " + std::to_string(GetOEMCP())
                                   : "code page " + std::to_string(codePage));
        for (size_t form = 0; form < std::size(outputs); ++form) {
            const auto& output = outputs[form];
            SCOPED_TRACE(output.name);
            const std::vector<std::string>& expected = redirectedLines[form];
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
        const ConsoleExpectations expected = AsTheDialogShowed(dialog);
        const TimedRun timed = RunTimed(L"--json");
        ExpectRowsStatus(timed.run, expected.allTicked);
        ExpectJson(timed, expected);
    }
}
