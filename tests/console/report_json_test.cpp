// The console program's JSON for reports that no run in the test prefix gives: local times ahead
// of UTC and behind it, by whole hours and by parts of one (the prefix's zone is the machine's,
// most often UTC itself), a firewall line with characters that must be escaped, and no line.
#include "console/report_json.h"

#include "checks/answered_report.h"
#include "support/registry_view.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

// The program's JSON as the bytes it writes, which must all be printable ASCII but for the line
// end after the object; parsed.
nlohmann::json Parsed(const CheckReport& report)
{
    const CStringT json = ReportJson(report, L"KivoWebLauncherCheck");
    const std::wstring text(json, static_cast<size_t>(json.GetLength()));
    const size_t end = text.size() - std::min<size_t>(text.size(), 2);
    EXPECT_EQ(text.substr(end), L"\r\n");
    std::string bytes;
    for (const wchar_t unit : text.substr(0, end)) {
        if (unit < 0x20 || unit > 0x7E)
            ADD_FAILURE() << "unit " << static_cast<unsigned>(unit) << " in " << Utf8(text);
        bytes += static_cast<char>(unit);
    }
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << bytes;
    return parsed;
}

TEST(ReportJsonTest, GivesTheLocalTimeWithItsOffsetEitherSideOfUtc)
{
    const struct {
        int minutes;
        const char* checkedAt;
    } offsets[] = {
        {0, "2027-01-02T20:30:05+00:00"},    {540, "2027-01-02T20:30:05+09:00"},
        {-570, "2027-01-02T20:30:05-09:30"}, {345, "2027-01-02T20:30:05+05:45"},
        {-60, "2027-01-02T20:30:05-01:00"},  {-1, "2027-01-02T20:30:05-00:01"},
        {840, "2027-01-02T20:30:05+14:00"},
    };
    for (const auto& offset : offsets) {
        SCOPED_TRACE(offset.minutes);
        AnsweredReport report;
        report.utcOffsetMinutes = offset.minutes;
        const nlohmann::json parsed = Parsed(report);
        ASSERT_TRUE(parsed.is_object());
        EXPECT_EQ(parsed.value("checked_at", ""), offset.checkedAt);
    }
}

TEST(ReportJsonTest, WritesEveryCharacterOutsidePrintableAsciiEscaped)
{
    // Quotes and backslashes, control characters, DEL, Hangul, and a character outside the Basic
    // Multilingual Plane, which takes two escapes, one for each unit of its surrogate pair.
    const std::wstring line =
        L"Authorized application C:\\\"폴더\"\t\x1f\x7f\U0001F600 is enabled.";
    AnsweredReport report;
    report.firewallLine.Write(line.c_str());
    report.firewallLine.Write(L"\n");
    const nlohmann::json parsed = Parsed(report);
    ASSERT_TRUE(parsed.is_object());
    EXPECT_EQ(parsed.value("firewall_line", ""), Utf8(line));
    ASSERT_TRUE(parsed.contains("rows"));
    EXPECT_EQ(parsed["rows"][0].value("label", ""), Utf8(rowTexts[StartupRow].label));
}

TEST(ReportJsonTest, GivesNullWhereNoFirewallLineWasKept)
{
    const nlohmann::json parsed = Parsed(AnsweredReport());
    ASSERT_TRUE(parsed.contains("firewall_line"));
    EXPECT_TRUE(parsed["firewall_line"].is_null()) << parsed["firewall_line"];
}

} // namespace

namespace {

// What the companion's lookup met, as the JSON gives it to a script: the key as the program opened
// it and the view it read, the case as a fixed word, the failing call's error, the exact text read
// (but a lone surrogate, which no reader takes, as U+FFFD) and whether it was taken relative to
// the current folder.
TEST(ReportJsonTest, GivesWhatTheCompanionsLookupMet)
{
    for (const CompanionInput& input : CompanionInputs()) {
        SCOPED_TRACE(input.name);
        AnsweredReport report;
        report.SetCompanion(input);
        const nlohmann::json parsed = Parsed(report);
        ASSERT_TRUE(parsed.contains("rows"));
        const nlohmann::json& companion = parsed["rows"][4];
        const LSTATUS failure =
            input.keyOpenStatus != ERROR_SUCCESS ? input.keyOpenStatus : input.valueReadStatus;
        const nlohmann::json expected = {
            {"registry_key", kCompanionKeyOpened},
            {"registry_view", OwnRegistryView().json},
            {"case", input.json},
            {"registry_error",
             failure != ERROR_SUCCESS ? nlohmann::json(failure) : nlohmann::json()},
            {"install_directory",
             failure == ERROR_SUCCESS ? nlohmann::json(Utf8(input.directory)) : nlohmann::json()},
            {"relative", input.relative ? nlohmann::json(*input.relative) : nlohmann::json()},
        };
        for (const auto& field : expected.items())
            EXPECT_EQ(companion.value(field.key(), nlohmann::json("(absent)")), field.value())
                << field.key();
    }
}

// Where there is no Program Files folder the firewall is asked with the empty path, and the
// launcher's files are not looked for; where there is no profile, nothing is asked.
TEST(ReportJsonTest, GivesTheEmptyPathAskedWhereNoLauncherPathWasFormed)
{
    const nlohmann::json parsed = Parsed(AnsweredReport());
    ASSERT_TRUE(parsed.contains("rows"));
    EXPECT_EQ(parsed["rows"][1]["launcher_path"], "") << parsed["rows"][1];
    EXPECT_TRUE(parsed["rows"][2]["install_folder"].is_null()) << parsed["rows"][2];
    EXPECT_TRUE(parsed["rows"][2]["missing_file"].is_null()) << parsed["rows"][2];

    AnsweredReport notAsked;
    notAsked.sentences[FirewallRow] = kNoFirewallInformation;
    const nlohmann::json withoutProfile = Parsed(notAsked);
    ASSERT_TRUE(withoutProfile.contains("rows"));
    EXPECT_TRUE(withoutProfile["rows"][1]["launcher_path"].is_null()) << withoutProfile["rows"][1];
}

} // namespace
