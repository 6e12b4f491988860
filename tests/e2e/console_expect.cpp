#include "e2e/console_expect.h"

#include "app/version.h"
#include "support/this_windows.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>

namespace {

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

Ticks Now()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return TicksOf(now);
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

} // namespace

TimedRun RunTimed(const std::wstring& arguments)
{
    TimedRun timed;
    timed.from = Now() / kTicksPerSecond * kTicksPerSecond;
    timed.run = RunConsoleProgram(arguments);
    timed.to = Now();
    return timed;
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

void ExpectRowsStatus(const ConsoleRun& run, bool allTicked)
{
    ASSERT_TRUE(run.ended) << run.failure;
    EXPECT_EQ(run.status, allTicked ? 0u : 2u);
    EXPECT_EQ(run.errors, "");
}

void ExpectJson(const TimedRun& timed, const ConsoleExpectations& expected)
{
    const std::string& output = timed.run.output;
    const auto notPrintable = std::find_if(output.begin(), output.end(),
                                           [](char unit) { return unit < 0x20 || unit > 0x7E; });
    // Its one line end, after the object.
    EXPECT_EQ(notPrintable - output.begin(), static_cast<ptrdiff_t>(output.size()) - 2)
        << "a byte outside printable ASCII before the line end: " << output;
    EXPECT_EQ(output.substr(std::max<size_t>(output.size(), 2) - 2), "\r\n");
    const Json report = Json::parse(output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << "not one JSON value: " << output;
    ASSERT_EQ(Keys(report), (std::vector<std::string>{"program", "version", "windows", "checked_at",
                                                      "rows", "firewall_line", "all_ticked"}))
        << report;
    EXPECT_EQ(report.at("program"), kConsoleProgram);
    EXPECT_EQ(report.at("version"), KIVO_VERSION_TEXT);
    const Json& windows = report.at("windows");
    ASSERT_EQ(Keys(windows), (std::vector<std::string>{"version", "bits"})) << windows;
    const ThisWindows thisWindows = AskThisWindows();
    EXPECT_EQ(windows.at("version"), Utf8(thisWindows.version));
    EXPECT_EQ(windows.at("bits"), thisWindows.bits);
    ExpectCheckedAt(report.at("checked_at"), timed);

    const Json& rows = report.at("rows");
    ASSERT_TRUE(rows.is_array()) << rows;
    ASSERT_EQ(rows.size(), expected.rowObjects.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(kRowKeys[row]);
        const Json& object = expected.rowObjects[row];
        // The fields every row has come first, in their places, as before the rows said what
        // their checks looked at.
        const std::vector<std::string> keys = Keys(rows[row]);
        ASSERT_GE(keys.size(), 4u) << rows[row];
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
                  (std::vector<std::string>{"key", "label", "sentence", "ticked"}));
        if (object.size() > 4) {
            EXPECT_EQ(rows[row], object);
        } else {
            for (const auto& field : object.items())
                EXPECT_EQ(rows[row].at(field.key()), field.value()) << field.key();
        }
    }
    EXPECT_EQ(report.at("firewall_line"), expected.firewallLine);
    EXPECT_EQ(report.at("all_ticked"), expected.allTicked);
}

void ExpectText(const TimedRun& timed, const ConsoleExpectations& expected)
{
    const std::string& output = timed.run.output;
    ASSERT_EQ(output.substr(0, 3), kByteOrderMark);
    const std::vector<std::string> lines = LinesOf(output.substr(3));
    ASSERT_EQ(lines.size(), 4 + expected.rowLines.size()) << output;
    EXPECT_EQ(lines[0], std::string(kConsoleProgram) + " " KIVO_VERSION_TEXT);
    const ThisWindows windows = AskThisWindows();
    EXPECT_EQ(lines[1],
              Utf8(L"Windows " + windows.version + L' ' + std::to_wstring(windows.bits) + L"비트"));
    static const std::regex form(R"((\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2}))");
    std::smatch parts;
    if (std::regex_match(lines[2], parts, form))
        ExpectLocalTimeInRun(parts[1].str(), parts[2].str(), timed);
    else
        ADD_FAILURE() << "not the time of the checks: " << lines[2];
    for (size_t row = 0; row < expected.rowLines.size(); ++row) {
        SCOPED_TRACE(kRowKeys[row]);
        EXPECT_EQ(lines[3 + row], expected.rowLines[row]);
    }
    EXPECT_EQ(lines.back(), expected.firewallLine);
}
