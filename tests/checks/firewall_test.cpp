// The firewall probe against real COM objects: the tests' own server registered in the prefix for
// the firewall manager's class, and Wine's own firewall objects as they are.
#include "checks/firewall.h"

#include "support/fake_netfw_registration.h"
#include "sysallocstring_seam.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr wchar_t kImagePath[] = L"C:\\Apps\\KivoWebLauncher.exe";

// What one run of the probe gave, with the check sequence's calls around it.
struct ProbeRun {
    HRESULT profileResult = E_PENDING;
    std::optional<HRESULT> authorizationResult; // only when a profile was obtained
    BOOL authorized = 0;                        // no profile leaves the row unticked
    std::string output;
};

// Calls the probe as the check sequence does: the apartment entered first, the authorisation step
// only with a profile, the profile released after it. Standard output is captured throughout.
ProbeRun RunProbe(const wchar_t* imagePath)
{
    // Its result is not tested, as by the real caller; the process stays in the apartment, so that
    // the test server (kept loaded by COM) can be read afterwards.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ProbeRun run;
    // GoogleTest's capture points the C run time's descriptor 1 at a file, which works under Wine.
    // Nothing is asserted inside it, since a failure's message would be captured too.
    testing::internal::CaptureStdout();
    // Neither null nor a reference, so an out-parameter the probe does not set shows.
    INetFwProfile* profile = reinterpret_cast<INetFwProfile*>(std::uintptr_t{1});
    DiagnosticLine line(LineEcho::ToStandardOutput);
    run.profileResult = GetFirewallProfile(&profile, line);
    const bool failedWithProfile = FAILED(run.profileResult) && profile;
    if (SUCCEEDED(run.profileResult) && profile) {
        BOOL authorized = 7; // neither answer, so a flag the probe does not set shows
        run.authorizationResult = IsAppAuthorizedInFirewall(profile, imagePath, &authorized, line);
        run.authorized = authorized;
        profile->Release();
    }
    run.output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(failedWithProfile) << "a failed profile step leaves no profile";
    return run;
}

// The first `reached` objects of the chain were obtained by the probe, one reference each, and
// every reference was released exactly once (the profile by the caller), last references in the
// owners' order; the others were never handed out.
void ExpectReferencesBalanced(const FakeNetFwRecord& before, const FakeNetFwRecord& after,
                              int reached)
{
    EXPECT_TRUE(ReleasedOnceEachInOrder(EventsSince(after, before.eventCount), reached));
    for (int object = 0; object < kFakeObjectCount; ++object) {
        SCOPED_TRACE(kFakeNetFwObjectNames[object]);
        const LONG handedOut =
            after.references[object].handedOut - before.references[object].handedOut;
        const LONG released =
            after.references[object].released - before.references[object].released;
        EXPECT_EQ(handedOut, object < reached ? 1 : 0);
        EXPECT_EQ(released, handedOut);
    }
}

// The path's one copy, made once the collection was obtained, was freed once, before the
// application and the collection were released.
void ExpectPathCopyFreed(const BstrWatch& strings, const FakeNetFwRecord& after, int reached)
{
    const bool copied = reached > kFakeApplications;
    ASSERT_EQ(strings.Allocated().size(), copied ? 1u : 0u);
    ASSERT_EQ(strings.Freed().size(), strings.Allocated().size());
    if (!copied)
        return;
    EXPECT_EQ(strings.Freed()[0].text, strings.Allocated()[0]);
    // No reference of the authorisation step was given up before the copy went.
    const std::vector<FakeNetFwEvent> events = EventsSince(after, strings.Freed()[0].serverEvents);
    for (const FakeNetFwObject object : {kFakeApplications, kFakeApplication}) {
        if (object >= reached)
            continue;
        SCOPED_TRACE(kFakeNetFwObjectNames[object]);
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                [object](const FakeNetFwEvent& event) {
                                    return event.object == object && event.release;
                                }))
            << "released before the path's copy was freed";
    }
}

// The test server registered for the fixture's life, told its mode through the environment as the
// end-to-end tests tell the program's copy of it.
class FirewallProbeWithTestServer : public testing::Test {
protected:
    ~FirewallProbeWithTestServer() override
    {
        SetEnvironmentVariableW(kFakeNetFwModeVariable, nullptr);
    }

    static void SetMode(const wchar_t* mode)
    {
        SetEnvironmentVariableW(kFakeNetFwModeVariable, mode);
    }

private:
    const FakeNetFwRegistration m_registration;
};

// The rows share one process, so the server stays loaded across them; its counts are read as
// differences, and the mode is read anew at each creation.
TEST_F(FirewallProbeWithTestServer, WritesOneLineAndReleasesEveryReferenceInEveryMode)
{
    const struct {
        const wchar_t* mode;
        HRESULT profileResult;
        std::optional<HRESULT> authorizationResult;
        BOOL authorized;
        const char* line;
        int reached; // objects of the chain the probe obtains
    } rows[] = {
        {L"enabled", S_OK, S_OK, 1,
         "Authorized application C:\\Apps\\KivoWebLauncher.exe is enabled in the firewall.\n", 5},
        {L"enabled-one", S_OK, S_OK, 1,
         "Authorized application C:\\Apps\\KivoWebLauncher.exe is enabled in the firewall.\n", 5},
        {L"disabled", S_OK, S_OK, 0,
         "Authorized application C:\\Apps\\KivoWebLauncher.exe is disabled in the firewall.\n", 5},
        // Not listed reads as disabled, with success: the line does not tell the two apart.
        {L"not-listed", S_OK, S_OK, 0,
         "Authorized application C:\\Apps\\KivoWebLauncher.exe is disabled in the firewall.\n", 4},
        // Each failure code has a letter digit, so a line printed in upper case fails its row.
        {L"fail-create", CO_E_NOTINITIALIZED, std::nullopt, 0,
         "CoCreateInstance failed: 0x800401f0\n", 0},
        {L"fail-local-policy", HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED), std::nullopt, 0,
         "get_LocalPolicy failed: 0x800706d9\n", 1},
        {L"fail-current-profile", HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), std::nullopt, 0,
         "get_CurrentProfile failed: 0x800706ba\n", 2},
        {L"fail-authorized-applications", S_OK, E_UNEXPECTED, 0,
         "get_AuthorizedApplications failed: 0x8000ffff\n", 3},
        {L"fail-enabled", S_OK, HRESULT_FROM_WIN32(RPC_S_CALL_FAILED), 0,
         "get_Enabled failed: 0x800706be\n", 5},
        // A success that hands back nothing fails that step with E_POINTER; from Item it means
        // the path is not listed, as every failure of Item does.
        {L"null-local-policy", E_POINTER, std::nullopt, 0, "get_LocalPolicy failed: 0x80004003\n",
         1},
        {L"null-current-profile", E_POINTER, std::nullopt, 0,
         "get_CurrentProfile failed: 0x80004003\n", 2},
        {L"null-authorized-applications", S_OK, E_POINTER, 0,
         "get_AuthorizedApplications failed: 0x80004003\n", 3},
        {L"null-item", S_OK, S_OK, 0,
         "Authorized application C:\\Apps\\KivoWebLauncher.exe is disabled in the firewall.\n", 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode);
        SetMode(row.mode);
        const FakeNetFwRecord before = ReadFakeNetFwRecord();
        const BstrWatch strings;
        const ProbeRun run = RunProbe(kImagePath);
        const FakeNetFwRecord after = ReadFakeNetFwRecord();

        EXPECT_EQ(run.output, row.line);
        EXPECT_EQ(run.profileResult, row.profileResult);
        EXPECT_EQ(run.authorizationResult, row.authorizationResult);
        EXPECT_EQ(run.authorized, row.authorized);
        ExpectReferencesBalanced(before, after, row.reached);
        ExpectPathCopyFreed(strings, after, row.reached);
        // Created in process, by the calling thread, in its apartment.
        EXPECT_EQ(after.creatingThread, GetCurrentThreadId());
        EXPECT_TRUE(after.createdInSta);
        if (row.reached > kFakeApplications) {
            EXPECT_STREQ(after.itemPath, kImagePath);
        }
    }
}

TEST_F(FirewallProbeWithTestServer, SysAllocStringFailureGivesOutOfMemoryAndReleasesTheCollection)
{
    SetMode(L"enabled");
    const FakeNetFwRecord before = ReadFakeNetFwRecord();
    ProbeRun run;
    {
        const SysAllocStringFailure failure;
        run = RunProbe(kImagePath);
    }
    const FakeNetFwRecord after = ReadFakeNetFwRecord();

    EXPECT_EQ(run.output, "SysAllocString failed: 0x8007000e\n");
    EXPECT_EQ(run.profileResult, S_OK);
    EXPECT_EQ(run.authorizationResult, E_OUTOFMEMORY);
    EXPECT_EQ(run.authorized, 0);
    // The collection was obtained and released; Item was never reached.
    ExpectReferencesBalanced(before, after, kFakeApplications + 1);
}

TEST_F(FirewallProbeWithTestServer, WritesAPathOutsideAsciiAsCompleteUtf8)
{
    SetMode(L"enabled");
    // Hangul, and a character beyond the basic plane, which UTF-16 holds as a surrogate pair.
    const wchar_t path[] = L"C:\\프로그램\\\U00020000\\런처.exe";
    const ProbeRun run = RunProbe(path);

    EXPECT_EQ(run.output,
              u8"Authorized application C:\\프로그램\\\U00020000\\런처.exe is enabled in the "
              u8"firewall.\n");
    EXPECT_EQ(run.authorized, 1);
    EXPECT_STREQ(ReadFakeNetFwRecord().itemPath, path);
}

// Wine's hnetcfg answers Item with S_OK for any path and get_Enabled with VARIANT_FALSE, so every
// path reads as listed and disabled. Windows fails Item for a path it does not hold (0x80070002),
// which the probe reports with the same line.
TEST(FirewallProbeWithWineTest, ReportsThePathDisabled)
{
    const ProbeRun run = RunProbe(kImagePath);

    EXPECT_EQ(
        run.output,
        "Authorized application C:\\Apps\\KivoWebLauncher.exe is disabled in the firewall.\n");
    EXPECT_EQ(run.profileResult, S_OK);
    EXPECT_EQ(run.authorizationResult, S_OK);
    EXPECT_EQ(run.authorized, 0);
}

} // namespace
