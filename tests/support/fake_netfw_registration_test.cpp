// The test firewall server's registration heals what a killed run left: a copy of this program
// registers the server and is killed while it is registered, and the next registration puts
// Wine's own back.
#include "support/fake_netfw_registration.h"

#include "support/test_handles.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{304CE942-6E39-40D8-943A-B913C40C9CD4}\\InprocServer32";
constexpr wchar_t kHeldEvent[] = L"KivoFakeNetFwRegistrationHeld";

std::wstring Text(const wchar_t* name)
{
    wchar_t text[MAX_PATH] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kServerKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return L"(none)";
    return text;
}

std::string Registration()
{
    std::wstring both = Text(nullptr) + L" " + Text(L"ThreadingModel");
    return {both.begin(), both.end()}; // ASCII paths, shown in a failure
}

TEST(FakeNetFwRegistrationTest, HealsWhatAKilledRunLeft)
{
    // Wine's own, whatever an earlier killed run left.
    {
        const FakeNetFwRegistration first;
    }
    const std::string wine = Registration();
    ASSERT_EQ(wine.find("fake_netfw"), std::string::npos) << wine;

    const UniqueKernelHandle held(CreateEventW(nullptr, TRUE, FALSE, kHeldEvent));
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) +
                               L"\" --gtest_also_run_disabled_tests "
                               L"--gtest_filter=FakeNetFwRegistrationTest.DISABLED_HoldUntilKilled";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &started));
    const UniqueKernelHandle process(started.hProcess);
    const UniqueKernelHandle thread(started.hThread);
    ASSERT_EQ(WaitForSingleObject(held.get(), Deadline(30000)), WAIT_OBJECT_0)
        << "the copy did not register";
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    ASSERT_NE(Registration().find("fake_netfw.dll"), std::string::npos)
        << "the killed run left no registration behind";

    {
        const FakeNetFwRegistration next;
    }
    EXPECT_EQ(Registration(), wine);
}

// Run only by the test above, in a copy of this program that it kills.
TEST(FakeNetFwRegistrationTest, DISABLED_HoldUntilKilled)
{
    const FakeNetFwRegistration registration;
    const UniqueKernelHandle held(OpenEventW(EVENT_MODIFY_STATE, FALSE, kHeldEvent));
    ASSERT_TRUE(held);
    SetEvent(held.get());
    Sleep(60000);
}

} // namespace
