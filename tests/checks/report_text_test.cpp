// The text that hands a run's result on, for reports that a run in the test prefix gives only with
// difficulty or not at all: every case of what the checks looked at, and text from the machine
// that would break a line or a spreadsheet's columns.
#include "checks/report_text.h"

#include "checks/answered_report.h"
#include "support/lines.h"
#include "support/registry_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The row's line taken apart at its TABs.
std::vector<std::wstring> Columns(const CheckReport& report, StatusRow row)
{
    const CStringT text = ReportText(report, L"KivoWebLauncherManager");
    const std::vector<std::wstring> lines =
        LinesOf(std::wstring(text, static_cast<size_t>(text.GetLength())));
    std::vector<std::wstring> columns;
    if (lines.size() < 3 + kRowCount) {
        ADD_FAILURE() << lines.size() << " lines";
        return columns;
    }
    const std::wstring& line = lines[3 + row];
    size_t at = 0;
    for (size_t end; (end = line.find(L'\t', at)) != std::wstring::npos; at = end + 1)
        columns.push_back(line.substr(at, end - at));
    columns.push_back(line.substr(at));
    return columns;
}

std::wstring FourthColumn(const CheckReport& report, StatusRow row)
{
    const std::vector<std::wstring> columns = Columns(report, row);
    EXPECT_EQ(columns.size(), 4u);
    return columns.size() == 4 ? columns[3] : std::wstring();
}

TEST(ReportTextTest, SaysWhatEachCheckLookedAt)
{
    AnsweredReport report;
    report.launcherPath.Assign(L"C:\\Program Files\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
    report.launcherFiles.path.Assign(L"C:\\Program Files\\Tolvek\\KivoWebLauncher\\JsonBridge.dll");
    report.companion.keyOpenStatus = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(FourthColumn(report, StartupRow),
              L"확인한 경로: C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\"
              L"KivoWebLauncher.lnk");
    EXPECT_EQ(FourthColumn(report, FirewallRow),
              L"방화벽에 물어본 경로: C:\\Program Files\\Tolvek\\KivoWebLauncher\\"
              L"KivoWebLauncher.exe");
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow),
              L"없는 파일: C:\\Program Files\\Tolvek\\KivoWebLauncher\\JsonBridge.dll");
    EXPECT_EQ(FourthColumn(report, LauncherProcessRow),
              L"확인한 프로세스 이름: KivoWebLauncher.exe");
    EXPECT_EQ(FourthColumn(report, CompanionRow), L"레지스트리 키 없음: " + CompanionKeyWithView());

    report.launcherFiles.path.Assign(L"D:\\Apps\\Tolvek\\KivoWebLauncher");
    report.launcherFiles.allFound = true;
    report.sentences[LauncherFilesRow] = rowTexts[LauncherFilesRow].passed;
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow),
              L"설치 폴더: D:\\Apps\\Tolvek\\KivoWebLauncher (파일 6개 모두 있음)");

    report.sentences[FirewallRow] = kNoFirewallInformation;
    report.launcherPath.Assign(L"");
    EXPECT_EQ(FourthColumn(report, FirewallRow), L"방화벽 정보를 얻지 못해 경로를 묻지 않음");
}

// Without a Program Files folder every launcher path is empty: the firewall is still asked, with
// the empty path, and the files are not looked for.
TEST(ReportTextTest, SaysSoWhereThereIsNoProgramFilesFolder)
{
    const AnsweredReport report;
    EXPECT_EQ(FourthColumn(report, FirewallRow),
              L"Program Files 폴더를 얻지 못해 빈 경로로 물어봄");
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow), L"Program Files 폴더를 얻지 못해 경로 없음");
}

TEST(ReportTextTest, TellsEachCaseOfTheCompanionsLookup)
{
    for (const CompanionInput& input : CompanionInputs()) {
        SCOPED_TRACE(input.name);
        AnsweredReport report;
        report.SetCompanion(input);
        EXPECT_EQ(FourthColumn(report, CompanionRow), input.column);
    }
}

// Text from the machine in an ASCII-safe form, so that the row stays one line of four columns and
// hides nothing; each range escaped is met at its ends and beside them.
TEST(ReportTextTest, ShowsTextFromTheMachineOnItsLine)
{
    const struct {
        const char* name;
        std::wstring stored;
        std::wstring shown;
    } texts[] = {
        {"TAB, CR and LF", L"C:\\a\tb\rc\nd", L"C:\\a\\tb\\rc\\nd"},
        {"control characters, DEL to U+009F, and the units beside them",
         std::wstring(L"C:\\\x01\x1f\x20\x7e\x7f\x85\x9f\xa0", 11),
         L"C:\\\\x01\\x1F ~\\x7F\\x85\\x9F\xA0"},
        {"Hangul and the backslash, as they are", L"C:\\펠룸\\", L"C:\\펠룸\\"},
        {"outside the Basic Multilingual Plane", L"C:\\\U00010000\U0001F600\U0010FFFF",
         L"C:\\\\u{10000}\\u{1F600}\\u{10FFFF}"},
        {"the surrogates' range and the units beside it, a high one last",
         L"C:\\\xD7FF\xD800x\xDFFF\xE000\xDBFF", L"C:\\\xD7FF\xFFFDx\xFFFD\xE000\xFFFD"},
        {"a lone low surrogate", L"C:\\\xDE00", L"C:\\\xFFFD"},
        {"zero-width characters and marks, U+200B to U+200F",
         L"C:\\\u200A\u200B\u200C\u200D\u200E\u200F\u2010",
         L"C:\\\u200A\\u{200B}\\u{200C}\\u{200D}\\u{200E}\\u{200F}\u2010"},
        {"line and paragraph separators, embeddings and overrides, U+2028 to U+202E",
         L"C:\\\u2027\u2028\u2029\u202A\u202B\u202C\u202D\u202E\u202F",
         L"C:\\\u2027\\u{2028}\\u{2029}\\u{202A}\\u{202B}\\u{202C}\\u{202D}\\u{202E}\u202F"},
        {"isolates, U+2066 to U+2069", L"C:\\\u2065\u2066\u2067\u2068\u2069\u206A",
         L"C:\\\u2065\\u{2066}\\u{2067}\\u{2068}\\u{2069}\u206A"},
        {"the zero-width no-break space", L"C:\\\uFEFE\uFEFF\uFF00", L"C:\\\uFEFE\\u{FEFF}\uFF00"},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.name);
        AnsweredReport report;
        report.companion.directory.Assign(text.stored.c_str(),
                                          static_cast<int>(text.stored.size()));
        report.launcherPath.Assign(text.stored.c_str(), static_cast<int>(text.stored.size()));
        EXPECT_EQ(FourthColumn(report, CompanionRow), L"설치 폴더 없음: " + text.shown);
        EXPECT_EQ(FourthColumn(report, FirewallRow), L"방화벽에 물어본 경로: " + text.shown);
    }
}

// A text is kept up to KeptText::kCapacity units, and the column shows all that is kept, every unit
// at the longest escape, with no mark of a cut.
TEST(ReportTextTest, ShowsAllThatIsKeptAtTheLongestEscape)
{
    const struct {
        int stored;
        int kept;
    } lengths[] = {{KeptText::kCapacity - 1, KeptText::kCapacity - 1},
                   {KeptText::kCapacity, KeptText::kCapacity},
                   {KeptText::kCapacity + 1, KeptText::kCapacity}};
    for (const auto& length : lengths) {
        SCOPED_TRACE(length.stored);
        const std::wstring stored(static_cast<size_t>(length.stored), L'\uFEFF');
        AnsweredReport report;
        report.launcherPath.Assign(stored.c_str(), length.stored);
        EXPECT_EQ(report.launcherPath.Length(), length.kept);
        std::wstring shown;
        for (int unit = 0; unit < length.kept; ++unit)
            shown += L"\\u{FEFF}";
        EXPECT_EQ(FourthColumn(report, FirewallRow), L"방화벽에 물어본 경로: " + shown);
    }
}

// A launcher path of MAX_PATH units or more is never searched for; the column says so.
TEST(ReportTextTest, SaysALauncherPathTooLongWasNotSearchedFor)
{
    const std::wstring files = L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe";
    const struct {
        size_t length;
        const wchar_t* after;
    } paths[] = {
        {MAX_PATH - 1, L""},
        {MAX_PATH, L" (260자 이상이라 찾지 않음)"},
        {MAX_PATH + 1, L" (260자 이상이라 찾지 않음)"},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.length);
        const std::wstring missing =
            L"C:\\" + std::wstring(path.length - 3 - files.size(), L'P') + files;
        AnsweredReport report;
        report.launcherFiles.path.Assign(missing.c_str());
        EXPECT_EQ(FourthColumn(report, LauncherFilesRow), L"없는 파일: " + missing + path.after);
    }
}

// A row never answered keeps its two columns, and the lines around the rows are unchanged.
TEST(ReportTextTest, LeavesARowNeverAnsweredAsItWas)
{
    AnsweredReport report;
    report.sentences[CompanionRow] = nullptr;
    EXPECT_EQ(Columns(report, CompanionRow),
              (std::vector<std::wstring>{L"Pellum 설치", L"미확인"}));
}

} // namespace
