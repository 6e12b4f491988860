#include "support/fake_netfw_registration.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{304CE942-6E39-40D8-943A-B913C40C9CD4}\\InprocServer32";
constexpr wchar_t kThreadingModel[] = L"ThreadingModel";

const wchar_t* Shown(const wchar_t* name)
{
    return name ? name : L"(default)";
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size);
    EXPECT_EQ(status, ERROR_SUCCESS) << "setting " << Shown(name);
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
    m_keyCreated = disposition == REG_CREATED_NEW_KEY;
    m_server = Save(m_key.get(), nullptr);
    m_threadingModel = Save(m_key.get(), kThreadingModel);
    SetText(m_key.get(), nullptr, ThisProgramFolder() + L"\\fake_netfw.dll");
    SetText(m_key.get(), kThreadingModel, L"Apartment");
}

FakeNetFwRegistration::~FakeNetFwRegistration()
{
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
    const LSTATUS status = saved.existed
                               ? RegSetValueExW(key, name, 0, saved.type, saved.data.data(),
                                                static_cast<DWORD>(saved.data.size()))
                               : RegDeleteValueW(key, name);
    EXPECT_EQ(status, ERROR_SUCCESS) << "restoring " << Shown(name);
}

FakeNetFwRecord ReadFakeNetFwRecord()
{
    FakeNetFwRecord record = {};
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
