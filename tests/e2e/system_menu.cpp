#include "e2e/system_menu.h"

#include "support/shared_files.h"
#include "support/test_paths.h"
#include "support/waits.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

// The system DLLs lie at the same addresses in every process of a session, on Windows as under
// Wine, so LoadLibraryW is where it is in the test.
LPTHREAD_START_ROUTINE RemoteLoadLibrary()
{
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(&LoadLibraryW));
}

// Has the process load the DLL, named by its path or its bare name, and gives the low 32 bits of
// what LoadLibraryW answered there (0 when it failed); none, with the failure reported, when that
// could not be asked.
std::optional<DWORD> LoadInProcess(DWORD processId, const std::wstring& dll)
{
    const UniqueKernelHandle process(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                                     PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                                     PROCESS_VM_WRITE,
                                                 FALSE, processId));
    if (!process) {
        ADD_FAILURE() << "OpenProcess failed, error " << GetLastError();
        return std::nullopt;
    }
    const SIZE_T bytes = (dll.size() + 1) * sizeof(wchar_t);
    const RemoteBuffer path(process.get(), bytes);
    if (!path.get() ||
        WriteProcessMemory(process.get(), path.get(), dll.c_str(), bytes, nullptr) == FALSE) {
        ADD_FAILURE() << "cannot pass the DLL's path, error " << GetLastError();
        return std::nullopt;
    }
    const UniqueKernelHandle thread(
        CreateRemoteThread(process.get(), nullptr, 0, RemoteLoadLibrary(), path.get(), 0, nullptr));
    if (!thread) {
        ADD_FAILURE() << "CreateRemoteThread failed, error " << GetLastError();
        return std::nullopt;
    }
    // The path must stay until LoadLibraryW has read it.
    if (WaitForSingleObject(thread.get(), Deadline(10000)) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "LoadLibraryW did not return in the program";
        return std::nullopt;
    }
    DWORD loaded = 0;
    GetExitCodeThread(thread.get(), &loaded);
    return loaded;
}

std::wstring ReadReport(const std::wstring& path)
{
    if (!WaitUntil([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
        ADD_FAILURE() << "the DLL wrote no report: it did not load into the program";
        return {};
    }
    const std::string bytes = ReadSharedFile(path);
    DeleteFileW(path.c_str());
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

// The report of the DLL loaded into the process now, its lines to read one by one.
std::wistringstream ReadProbeReport(DWORD processId)
{
    const std::wstring reportPath = ProbeReportPath(processId);
    DeleteFileW(reportPath.c_str());
    // Whether it loaded shows in its report.
    if (!LoadInProcess(processId, ThisProgramFolder() + L"\\system_menu_probe.dll"))
        return {};
    return std::wistringstream(ReadReport(reportPath));
}

} // namespace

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

bool LoadsByName(DWORD processId, const wchar_t* name)
{
    const std::optional<DWORD> loaded = LoadInProcess(processId, name);
    return loaded && *loaded != 0;
}
