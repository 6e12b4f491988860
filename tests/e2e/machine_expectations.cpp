#include "e2e/machine_expectations.h"

#include "e2e/console_expect.h"
#include "e2e/copied_text.h"

#include "support/prefix_fixtures.h"
#include "support/registry_view.h"
#include "support/test_paths.h"

#include <algorithm>
#include <iterator>

namespace {

const wchar_t kNoFirewallInformation[] = L"방화벽 정보를 얻어오지 못했습니다.";
const wchar_t kShortcut[] =
    L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\KivoWebLauncher.lnk";
const wchar_t kNoProgramFiles[] = L"Program Files 폴더를 얻지 못해 경로 없음";

struct RowTexts {
    const wchar_t* label;
    const wchar_t* pass;
    const wchar_t* fail;
};
const RowTexts kRowTexts[] = {
    {L"시작프로그램", L"시작 프로그램 등록되어 있습니다..", L"시작 프로그램 등록되지 않았습니다."},
    {L"방화벽", nullptr, nullptr}, // three sentences: each machine names its own
    {L"Launcher 설치", L"KivoWebLauncher 가 설치되어 있습니다.",
     L"KivoWebLauncher 가 설치되어 있지 않습니다."},
    {L"실행유무", L"KivoWebLauncher 가 실행 중 입니다.",
     L"KivoWebLauncher 가 실행 중 이 아닙니다."},
    {L"Pellum 설치", L"Pellum 가 설치되어 있습니다.", L"Pellum 가 설치되어 있지 않습니다."},
};
static_assert(std::size(kRowTexts) == std::size(kRowKeys));

// The line with the launcher's path in place of its %s, as text mode writes it: CR LF.
std::string OutputOf(const Machine& machine)
{
    std::string line = machine.line;
    if (const size_t at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, LauncherPath());
    line.insert(line.size() - 1, 1, '\r');
    return line;
}

// Where the launcher's files were looked for, and what the search found.
struct FilesFound {
    std::wstring column;
    Json installFolder;
    Json missingFile;
};

FilesFound FilesOf(const Machine& machine)
{
    const std::wstring programFiles = ProgramFilesFolder();
    if (programFiles.empty())
        return {kNoProgramFiles, Json(), Json()};
    const std::wstring folder = programFiles + L"\\Tolvek\\KivoWebLauncher";
    const bool installed = (machine.inPlace & kLauncherInstalled) != 0;
    // The first file missing in the order of the search.
    const auto missing = std::find_if(
        std::begin(kLauncherFiles), std::end(kLauncherFiles), [&](const wchar_t* name) {
            return !installed ||
                   std::any_of(machine.missingFiles.begin(), machine.missingFiles.end(),
                               [&](const wchar_t* gone) { return std::wstring(gone) == name; });
        });
    if (missing == std::end(kLauncherFiles))
        return {L"설치 폴더: " + folder + L" (파일 6개 모두 있음)", Utf8(folder), Json()};
    const std::wstring path = folder + L"\\" + *missing;
    std::wstring column = L"없는 파일: " + path;
    if (path.size() >= MAX_PATH)
        column += L" (260자 이상이라 찾지 않음)";
    return {column, Json(), Utf8(path)};
}

std::wstring Expanded(std::wstring column)
{
    const std::wstring placeholder = L"{key}";
    if (const size_t at = column.find(placeholder); at != std::wstring::npos)
        column.replace(at, placeholder.size(), CompanionKeyWithView());
    return column;
}

// The text the value gives, up to its first zero and at most 512 units.
std::wstring ValueText(const std::wstring& units)
{
    return units.substr(0, std::min<size_t>(units.find(L'\0'), 512));
}

struct CompanionFound {
    std::wstring column;
    Json fields;
};

CompanionFound CompanionOf(const Machine& machine, const ArrangedMachine& arranged)
{
    // A machine without a key of its own has none, unless it has the companion installed, whose
    // key names its install folder.
    std::string found = "key_absent";
    LSTATUS error = ERROR_FILE_NOT_FOUND;
    std::optional<bool> relative;
    std::wstring column = L"레지스트리 키 없음: {key}";
    std::wstring text;
    if (const auto& key = machine.companionKey) {
        found = key->found;
        error = key->registryError;
        relative = key->relative;
        column = key->column;
        text = ValueText(key->units);
    } else if ((machine.inPlace & kCompanionInstalled) != 0) {
        found = "directory_found";
        error = ERROR_SUCCESS;
        relative = false;
        text = arranged.companionFolder();
        column = L"설치 폴더 있음: " + text;
    }
    Json fields = {
        {"registry_key", kCompanionKeyOpened},
        {"registry_view", OwnRegistryView().json},
        {"case", found},
        {"registry_error", error != ERROR_SUCCESS ? Json(error) : Json()},
        {"install_directory", error == ERROR_SUCCESS ? Json(Utf8(text)) : Json()},
        {"relative", relative ? Json(*relative) : Json()},
    };
    return {Expanded(column), fields};
}

} // namespace

MachineExpectations ExpectationsOf(const Machine& machine, const ArrangedMachine& arranged)
{
    MachineExpectations expected;
    expected.output = OutputOf(machine);
    expected.firewallLine = expected.output.substr(0, expected.output.size() - 2);

    const std::string launcher = LauncherPath();
    const bool asked = machine.firewallSentence != std::wstring(kNoFirewallInformation);
    const std::wstring firewallColumn = !asked ? L"방화벽 정보를 얻지 못해 경로를 묻지 않음"
                                        : launcher.empty()
                                            ? L"Program Files 폴더를 얻지 못해 빈 경로로 물어봄"
                                            : L"방화벽에 물어본 경로: " + FromUtf8(launcher);
    const FilesFound files = FilesOf(machine);
    const CompanionFound companion = CompanionOf(machine, arranged);
    const std::wstring columns[] = {
        std::wstring(L"확인한 경로: ") + kShortcut,   firewallColumn,   files.column,
        L"확인한 프로세스 이름: KivoWebLauncher.exe", companion.column,
    };
    const Json fields[] = {
        {{"shortcut_path", Utf8(kShortcut)}},
        {{"launcher_path", asked ? Json(launcher) : Json()}},
        {{"install_folder", files.installFolder}, {"missing_file", files.missingFile}},
        {{"process_name", "KivoWebLauncher.exe"}},
        companion.fields,
    };
    for (size_t row = 0; row < std::size(kRowTexts); ++row) {
        const RowTexts& texts = kRowTexts[row];
        const bool ticked = machine.ticks[row] == 'x';
        const std::wstring sentence = row == 1 ? machine.firewallSentence
                                      : ticked ? texts.pass
                                               : texts.fail;
        expected.rows.push_back({texts.label, ticked ? kTicked : kUnticked, sentence});
        expected.rowLines.push_back(std::wstring(texts.label) + (ticked ? L"\tO\t" : L"\tX\t") +
                                    sentence + L'\t' + columns[row]);
        Json object = {{"key", kRowKeys[row]},
                       {"label", Utf8(texts.label)},
                       {"sentence", Utf8(sentence)},
                       {"ticked", ticked}};
        object.update(fields[row]);
        expected.rowObjects.push_back(object);
    }
    return expected;
}
