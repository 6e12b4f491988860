/*
 * Points the firewall manager's class at the test server for the life of an object, and turns what
 * that server recorded into events a test can check. The constructor repairs, saves and then
 * overwrites two registry values, and the destructor undoes this from what was saved. Events come
 * either from the record of a server loaded in this process or from the log lines of a separate
 * one, and both forms feed the same check of counts and release order.
 */
#include "support/fake_netfw_registration.h"

#include "support/test_handles.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{304CE942-6E39-40D8-943A-B913C40C9CD4}\\InprocServer32";
constexpr wchar_t kThreadingModel[] = L"ThreadingModel";

// A null name means the key's default value, as in the registry calls.
const wchar_t* Shown(const wchar_t* name)
{
    return name ? name : L"(default)";
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // REG_SZ data is sized in bytes with its terminator: "Apartment", 9 characters, gives 20.
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size);
    EXPECT_EQ(status, ERROR_SUCCESS) << "setting " << Shown(name);
}

// A run killed while the test server was registered left the server's path in Wine's place.
// Wine's own registration is then written anew by hnetcfg.dll itself, as the prefix got it, so
// that what is saved and later restored is Wine's.
void RepairRegistrationLeftBehind(HKEY key)
{
    wchar_t server[MAX_PATH] = {};
    // One character is held back, so the zeroed buffer stays terminated for wcsstr even if the
    // stored text has no terminator.
    DWORD size = sizeof server - sizeof(wchar_t);
    if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(server), &size) !=
            ERROR_SUCCESS ||
        !std::wcsstr(server, L"fake_netfw.dll"))
        return;
    const UniqueModule wine(LoadLibraryW(L"hnetcfg.dll"));
    using RegisterServer = HRESULT(STDAPICALLTYPE*)();
    // A failed load and a missing export both end as null, so the one assertion below covers them.
    const auto registerServer = reinterpret_cast<RegisterServer>(reinterpret_cast<void (*)()>(
        wine ? GetProcAddress(wine.get(), "DllRegisterServer") : nullptr));
    ASSERT_NE(registerServer, nullptr) << "hnetcfg.dll has no DllRegisterServer";
    EXPECT_EQ(registerServer(), S_OK) << "registering Wine's firewall objects again";
}

} // namespace

FakeNetFwRegistration::FakeNetFwRegistration()
{
    DWORD disposition = 0;
    const LSTATUS status =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kServerKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, m_key.put(), &disposition);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "RegCreateKeyExW gave " << status;
        return;
    }
    // Decides how the destructor undoes the change: a key made here is deleted whole, one found
    // here gets its two values back.
    m_keyCreated = disposition == REG_CREATED_NEW_KEY;
    RepairRegistrationLeftBehind(m_key.get());
    // Saving has to come after the repair and before the first SetText, or the test server's own
    // path would be saved and later restored.
    m_server = Save(m_key.get(), nullptr);
    m_threadingModel = Save(m_key.get(), kThreadingModel);
    SetText(m_key.get(), nullptr, ThisProgramFolder() + L"\\fake_netfw.dll");
    SetText(m_key.get(), kThreadingModel, L"Apartment");
}

FakeNetFwRegistration::~FakeNetFwRegistration()
{
    // No key was opened, so nothing was changed.
    if (!m_key)
        return;
    if (m_keyCreated) {
        m_key.reset();
        EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kServerKey), ERROR_SUCCESS);
        return;
    }
    Restore(m_key.get(), nullptr, m_server);
    Restore(m_key.get(), kThreadingModel, m_threadingModel);
}

FakeNetFwRegistration::SavedValue FakeNetFwRegistration::Save(HKEY key, const wchar_t* name)
{
    SavedValue saved;
    DWORD size = 0;
    // Asks for type and size only. The bytes are then kept raw with their type, so a value such as
    // REG_EXPAND_SZ goes back unexpanded.
    saved.existed =
        RegQueryValueExW(key, name, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS;
    if (saved.existed) {
        saved.data.resize(size);
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &saved.type, saved.data.data(), &size),
                  ERROR_SUCCESS)
            << "saving " << Shown(name);
    }
    return saved;
}

void FakeNetFwRegistration::Restore(HKEY key, const wchar_t* name, const SavedValue& saved)
{
    // A value that was absent is deleted, not written back empty.
    const LSTATUS status = saved.existed
                               ? RegSetValueExW(key, name, 0, saved.type, saved.data.data(),
                                                static_cast<DWORD>(saved.data.size()))
                               : RegDeleteValueW(key, name);
    EXPECT_EQ(status, ERROR_SUCCESS) << "restoring " << Shown(name);
}

FakeNetFwRecord ReadFakeNetFwRecord()
{
    FakeNetFwRecord record = {};
    // GetModuleHandleW neither loads the server nor adds a reference to it, so reading the record
    // does not disturb it.
    const HMODULE server = GetModuleHandleW(L"fake_netfw.dll");
    if (!server)
        return record;
    // Through void(*)(), the one function type GCC lets any other be cast from without a warning.
    const auto get = reinterpret_cast<GetFakeNetFwRecordProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(server, kGetFakeNetFwRecordExport)));
    EXPECT_NE(get, nullptr) << "fake_netfw.dll exports no " << kGetFakeNetFwRecordExport;
    if (get)
        get(&record);
    return record;
}

std::vector<FakeNetFwEvent> EventsSince(const FakeNetFwRecord& record, LONG from)
{
    // eventCount can pass the array's end: at 600 only 512 events are held, and the expectation
    // fails because counts drawn from a cut list would mislead.
    const LONG kept = std::min(record.eventCount, static_cast<LONG>(std::size(record.events)));
    EXPECT_EQ(kept, record.eventCount) << "the server kept only its first events";
    // With 10 events and `from` 4 this gives events 4 to 9; a `from` past the end gives an empty
    // list. `from` must not be negative.
    return {record.events + std::min(from, kept), record.events + kept};
}

std::vector<FakeNetFwEvent> EventsOfLog(const std::vector<std::string>& lines)
{
    std::vector<FakeNetFwEvent> events;
    for (const std::string& line : lines) {
        for (int object = 0; object < kFakeObjectCount; ++object) {
            const std::string name = kFakeNetFwObjectNames[object];
            // Whole lines are compared, so "application" is not taken for "applications", and
            // create and item lines match nothing. Lines must come without their line ending.
            if (line == "addref " + name || line == "release " + name)
                events.push_back({static_cast<FakeNetFwObject>(object), line[0] == 'r'});
        }
    }
    return events;
}

testing::AssertionResult ReleasedOnceEachInOrder(const std::vector<FakeNetFwEvent>& events,
                                                 int obtained)
{
    const FakeNetFwObject lastReleases[] = {kFakePolicy, kFakeManager, kFakeApplication,
                                            kFakeApplications, kFakeProfile};
    std::vector<FakeNetFwObject> expected;
    // Keeps the fixed order but drops objects not reached: `obtained` 3 leaves policy, manager,
    // profile.
    for (const FakeNetFwObject object : lastReleases) {
        if (object < obtained)
            expected.push_back(object);
    }
    // Counts start at zero, so the events must begin where no reference is outstanding; a release
    // of an earlier one would read as one too many.
    int held[kFakeObjectCount] = {};
    std::vector<FakeNetFwObject> order;
    for (const FakeNetFwEvent& event : events) {
        held[event.object] += event.release ? -1 : 1;
        if (held[event.object] < 0)
            return testing::AssertionFailure() << "the " << kFakeNetFwObjectNames[event.object]
                                               << " was released once too often";
        // Only a release that brings the count to zero is a last one: two addrefs and two releases
        // add one entry. An object obtained again after that adds a second entry and fails the
        // comparison.
        if (event.release && held[event.object] == 0)
            order.push_back(event.object);
    }
    for (int object = 0; object < kFakeObjectCount; ++object) {
        if (held[object] != 0)
            return testing::AssertionFailure()
                   << held[object] << " reference(s) to the " << kFakeNetFwObjectNames[object]
                   << " never released";
    }
    if (order == expected)
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "last releases in the order";
    for (const FakeNetFwObject object : order)
        failure << ' ' << kFakeNetFwObjectNames[object];
    failure << ", expected";
    for (const FakeNetFwObject object : expected)
        failure << ' ' << kFakeNetFwObjectNames[object];
    return failure;
}
