// The text that hands a run's result on, for reports that a run in the test prefix gives only with
// difficulty or not at all: every case of what the checks looked at, and text from the machine
// that would break a line or a spreadsheet's columns.
#include "checks/report_text.h"

#include "checks/answered_report.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The view this test's own program reads, as the text names it.
std::wstring OwnRegistryView()
{
    if (sizeof(void*) == 8)
        return L"64비트 레지스트리 뷰";
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    return wow64 ? L"32비트 레지스트리 뷰" : L"32비트 Windows의 단일 레지스트리 뷰";
}

// The text's lines, without their CR LF; the text has no other CR or LF.
std::vector<std::wstring> Lines(const CStringT& text)
{
    const std::wstring whole(text, static_cast<size_t>(text.GetLength()));
    std::vector<std::wstring> lines;
    size_t at = 0;
    for (size_t end; (end = whole.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
        lines.push_back(whole.substr(at, end - at));
    EXPECT_EQ(at, whole.size()) << "text after the last CR LF";
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << Utf8(line);
    return lines;
}

// The row's line taken apart at its TABs.
std::vector<std::wstring> Columns(const CheckReport& report, StatusRow row)
{
    const std::vector<std::wstring> lines = Lines(ReportText(report, L"KivoWebLauncherManager"));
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

const std::wstring kKey =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin";

TEST(ReportTextTest, SaysWhatEachCheckLookedAt)
{
    AnsweredReport report;
    report.launcherPath.Assign(L"C:\\Program Files\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
    report.launcherFiles.path.Assign(L"C:\\Program Files\\Tolvek\\KivoWebLauncher\\JsonBridge.dll");
    report.companion.keyOpened = ERROR_FILE_NOT_FOUND;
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
    EXPECT_EQ(FourthColumn(report, CompanionRow),
              L"레지스트리 키 없음: " + kKey + L" (" + OwnRegistryView() + L")");

    report.launcherFiles.path.Assign(L"D:\\Apps\\Tolvek\\KivoWebLauncher");
    report.launcherFiles.allFound = true;
    report.sentences[LauncherFilesRow] = rowTexts[LauncherFilesRow].passed;
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow),
              L"설치 폴더: D:\\Apps\\Tolvek\\KivoWebLauncher (파일 6개 모두 있음)");

    report.sentences[FirewallRow] = kNoFirewallInformation;
    report.launcherPath.Assign(L"");
    EXPECT_EQ(FourthColumn(report, FirewallRow), L"방화벽 정보를 얻지 못해 경로를 묻지 않음");
}

// Without a Program Files folder every launcher path is empty, and rows 1 and 2 say why.
TEST(ReportTextTest, SaysSoWhereThereIsNoProgramFilesFolder)
{
    const AnsweredReport report;
    EXPECT_EQ(FourthColumn(report, FirewallRow), L"Program Files 폴더를 얻지 못해 경로 없음");
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow), L"Program Files 폴더를 얻지 못해 경로 없음");
}

TEST(ReportTextTest, TellsEachCaseOfTheCompanionsLookup)
{
    const std::wstring view = L" (" + OwnRegistryView() + L")";
    const struct {
        const char* name;
        LSTATUS keyOpened;
        LSTATUS valueRead;
        const wchar_t* directory;
        bool found;
        std::wstring column;
    } cases[] = {
        {"no key", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, L"", false,
         L"레지스트리 키 없음: " + kKey + view},
        {"the key refused", ERROR_ACCESS_DENIED, ERROR_SUCCESS, L"", false,
         L"레지스트리 키 접근 거부: " + kKey + view},
        {"the key not opened otherwise", ERROR_BADKEY, ERROR_SUCCESS, L"", false,
         L"레지스트리 키 열기 실패(오류 1010): " + kKey + view},
        {"no value", ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, L"", false,
         L"InstallDirectory 값 없음: " + kKey + view},
        {"the value refused", ERROR_SUCCESS, ERROR_ACCESS_DENIED, L"", false,
         L"InstallDirectory 값 읽기 거부: " + kKey + view},
        {"the value too large", ERROR_SUCCESS, ERROR_MORE_DATA, L"", false,
         L"InstallDirectory 값이 1024바이트보다 큼: " + kKey + view},
        {"the value not read otherwise", ERROR_SUCCESS, ERROR_INVALID_HANDLE, L"", false,
         L"InstallDirectory 값 읽기 실패(오류 6): " + kKey + view},
        {"the value empty", ERROR_SUCCESS, ERROR_SUCCESS, L"", false,
         L"InstallDirectory 값이 비어 있음: " + kKey + view},
        {"a wildcard", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum*", false,
         L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: C:\\Pellum*"},
        {"a quote", ERROR_SUCCESS, ERROR_SUCCESS, L"\"C:\\Pellum\"", false,
         L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: \"C:\\Pellum\""},
        {"found", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum", true, L"설치 폴더 있음: C:\\Pellum"},
        {"not found", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum", false,
         L"설치 폴더 없음: C:\\Pellum"},
        {"a share", ERROR_SUCCESS, ERROR_SUCCESS, L"\\\\server\\Pellum", false,
         L"설치 폴더 없음: \\\\server\\Pellum"},
        {"relative", ERROR_SUCCESS, ERROR_SUCCESS, L"Pellum", false,
         L"설치 폴더 없음: Pellum (상대 경로: 현재 폴더 기준으로 찾음)"},
        {"on a drive, relative", ERROR_SUCCESS, ERROR_SUCCESS, L"C:Pellum", true,
         L"설치 폴더 있음: C:Pellum (상대 경로: 현재 폴더 기준으로 찾음)"},
        {"from the drive's root", ERROR_SUCCESS, ERROR_SUCCESS, L"\\Pellum", false,
         L"설치 폴더 없음: \\Pellum (상대 경로: 현재 폴더 기준으로 찾음)"},
    };
    for (const auto& lookup : cases) {
        SCOPED_TRACE(lookup.name);
        AnsweredReport report;
        report.SetCompanion(lookup.keyOpened, lookup.valueRead, lookup.directory, lookup.found);
        EXPECT_EQ(FourthColumn(report, CompanionRow), lookup.column);
    }
    // 260 units or more are never searched for.
    AnsweredReport report;
    const std::wstring longest(512, L'A');
    report.companion.directory.Assign(longest.c_str());
    EXPECT_EQ(FourthColumn(report, CompanionRow), L"260자 이상이라 찾지 않음: " + longest);
}

// Text from the machine in an ASCII-safe form, so that the row stays one line of four columns.
TEST(ReportTextTest, ShowsTextFromTheMachineOnItsLine)
{
    const struct {
        const char* name;
        std::wstring stored;
        std::wstring shown;
    } texts[] = {
        {"TAB, CR and LF", L"C:\\a\tb\rc\nd", L"C:\\a\\tb\\rc\\nd"},
        {"other control characters and DEL", std::wstring(L"C:\\\x01\x1f\x7f\x85", 7),
         L"C:\\\\x01\\x1F\\x7F\\x85"},
        {"Hangul, as it is", L"C:\\펠룸", L"C:\\펠룸"},
        {"outside the Basic Multilingual Plane", L"C:\\\U0001F600\U0010FFFF",
         L"C:\\\\u{1F600}\\u{10FFFF}"},
        {"a lone high surrogate", L"C:\\\xD83Dx\xD83D", L"C:\\\xFFFDx\xFFFD"},
        {"a lone low surrogate", L"C:\\\xDE00", L"C:\\\xFFFD"},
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

// A launcher path of MAX_PATH units or more is never searched for; the column says so.
TEST(ReportTextTest, SaysALauncherPathTooLongWasNotSearchedFor)
{
    AnsweredReport report;
    const std::wstring path =
        L"C:\\" + std::wstring(240, L'P') + L"\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe";
    report.launcherFiles.path.Assign(path.c_str());
    EXPECT_EQ(FourthColumn(report, LauncherFilesRow),
              L"없는 파일: " + path + L" (260자 이상이라 찾지 않음)");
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
