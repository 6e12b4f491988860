#include "e2e/system_menu.h"

#include "support/shared_files.h"
#include "support/test_handles.h"
#include "support/test_paths.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct GlobalAtomTraits {
    using Type = ATOM;
    static Type Empty() { return 0; }
    static void Close(Type atom) { GlobalDeleteAtom(atom); }
};
using UniqueGlobalAtom = UniqueResource<GlobalAtomTraits>;

// Hooks the DLL into the main dialog's thread for one request and gives its answer; empty, with
// the failure reported, when it gave none. That thread loads the DLL itself, between messages.
// A thread made in the program from outside would be started by Wine inside a signal handler
// whenever no thread of the program waits, and once the program aborted there with its C
// library's heap corrupted.
std::wstring AskProbe(DWORD processId, WPARAM request, ATOM nameAtom = 0)
{
    const HWND dialog = FindMainDialog(processId);
    if (!dialog) {
        ADD_FAILURE() << "the program shows no main dialog to ask";
        return {};
    }
    const ProbeHook hook(GetWindowThreadProcessId(dialog, nullptr));
    if (!hook.IsSet())
        return {};
    const std::wstring reportPath = ProbeReportPath(processId);
    DeleteFileW(reportPath.c_str());
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(dialog, RegisterWindowMessageW(kProbeRequestName), request, nameAtom,
                             SMTO_NORMAL, Deadline(10000), &ignored)) {
        ADD_FAILURE() << "the main dialog did not take the request, error " << GetLastError();
        return {};
    }
    if (GetFileAttributesW(reportPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "the DLL wrote no answer: it did not load into the program";
        return {};
    }
    const std::string bytes = ReadSharedFile(reportPath);
    DeleteFileW(reportPath.c_str());
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

// The DLL's report on the process, its lines to read one by one.
std::wistringstream ReadProbeReport(DWORD processId)
{
    return std::wistringstream(AskProbe(processId, kProbeReport));
}

} // namespace

ProbeHook::ProbeHook(DWORD threadId)
    : m_probe(LoadLibraryW((ThisProgramFolder() + L"\\system_menu_probe.dll").c_str()))
{
    const auto answer = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_probe.get(), "ProbeCallWndProc")));
    if (!answer) {
        ADD_FAILURE() << "system_menu_probe.dll has no ProbeCallWndProc, error " << GetLastError();
        return;
    }
    m_hook.reset(SetWindowsHookExW(WH_CALLWNDPROC, answer, m_probe.get(), threadId));
    if (!m_hook)
        ADD_FAILURE() << "SetWindowsHookExW failed, error " << GetLastError();
}

int FocusWhenFirstShown(DWORD processId)
{
    const std::wstring path = ProbeFirstShowPath(processId);
    if (!WaitUntil([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
        ADD_FAILURE() << "the DLL never saw the main dialog shown";
        return -1;
    }
    // Written whole before the dialog is shown, so complete once the dialog is.
    const std::string bytes = ReadSharedFile(path);
    DeleteFileW(path.c_str());
    return std::stoi(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                                  bytes.size() / sizeof(wchar_t)));
}

bool operator==(const MenuItem& left, const MenuItem& right)
{
    return left.id == right.id && left.type == right.type && left.text == right.text;
}

void PrintTo(const MenuItem& item, std::ostream* out)
{
    *out << "{id " << item.id << ", type 0x" << std::hex << item.type << std::dec << ", \""
         << Utf8(item.text) << "\"}";
}

std::vector<MenuItem> ReadSystemMenu(DWORD processId)
{
    std::wistringstream lines = ReadProbeReport(processId);
    std::wstring skipped;
    std::getline(lines, skipped); // common controls
    std::getline(lines, skipped); // icons
    std::vector<MenuItem> items;
    for (std::wstring line; std::getline(lines, line);) {
        const size_t idEnd = line.find(L'\t');
        const size_t typeEnd = line.find(L'\t', idEnd + 1);
        if (typeEnd == std::wstring::npos) {
            ADD_FAILURE() << "a line of the report is malformed: " << Utf8(line);
            return {};
        }
        items.push_back({static_cast<UINT>(std::stoul(line.substr(0, idEnd))),
                         static_cast<UINT>(std::stoul(line.substr(idEnd + 1, typeEnd - idEnd - 1))),
                         line.substr(typeEnd + 1)});
    }
    return items;
}

std::wstring ReadCommonControlsPath(DWORD processId)
{
    std::wistringstream lines = ReadProbeReport(processId);
    std::wstring path;
    std::getline(lines, path);
    return path;
}

WindowIcons ReadWindowIcons(DWORD processId)
{
    std::wistringstream lines = ReadProbeReport(processId);
    std::wstring commonControls;
    std::getline(lines, commonControls);
    WindowIcons icons;
    std::getline(lines, icons.report);
    std::wistringstream(icons.report) >> icons.big >> icons.small >> icons.drag >> icons.group;
    return icons;
}

std::wstring ReadHangulGlyphs(DWORD processId)
{
    return AskProbe(processId, kProbeHangulGlyphs, 0);
}

bool LoadsByName(DWORD processId, const wchar_t* name)
{
    const UniqueGlobalAtom nameAtom(GlobalAddAtomW(name));
    return AskProbe(processId, kProbeLoadByName, nameAtom.get()) == L"1";
}
