// An in-process server of the tests' own for the firewall manager's class: it answers the probe's
// chain as FAKE_NETFW_MODE tells it, and counts every reference it hands out and gets back.
#include "support/fake_netfw/fake_netfw.h"

#include "support/test_handles.h"

#include <netfw.h>
#include <objbase.h>

#include <cstring>
#include <string>

// COM interfaces have no virtual destructor by design: an object is ended by its own Release, never
// deleted through an interface (and these objects are never deleted at all).
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The one class this server serves; it does not link the probe, which defines the same value.
extern "C" const CLSID CLSID_NetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};

namespace {

enum class Step {
    None,
    Create,
    LocalPolicy,
    CurrentProfile,
    AuthorizedApplications,
    Item,
    Enabled
};

// The step that answers otherwise than with its object, and its answer: a failure, or a success
// that hands back nothing.
struct Mode {
    const wchar_t* name;
    Step step;
    HRESULT result;
    VARIANT_BOOL enabled;
};

// Failure codes COM and a real firewall give, each step its own, so a line shows which step it came
// from. Each has a letter among its hexadecimal digits, so a line printed in upper case shows. The
// null modes answer S_OK and hand back nothing, as a broken firewall product may.
const Mode kModes[] = {
    {L"enabled", Step::None, S_OK, VARIANT_TRUE},
    {L"enabled-one", Step::None, S_OK, 1},
    {L"disabled", Step::None, S_OK, VARIANT_FALSE},
    {L"not-listed", Step::Item, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), VARIANT_FALSE},
    {L"fail-create", Step::Create, CO_E_NOTINITIALIZED, VARIANT_FALSE},
    {L"fail-local-policy", Step::LocalPolicy, HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED),
     VARIANT_FALSE},
    {L"fail-current-profile", Step::CurrentProfile, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE),
     VARIANT_FALSE},
    {L"fail-authorized-applications", Step::AuthorizedApplications, E_UNEXPECTED, VARIANT_FALSE},
    {L"fail-enabled", Step::Enabled, HRESULT_FROM_WIN32(RPC_S_CALL_FAILED), VARIANT_FALSE},
    {L"null-local-policy", Step::LocalPolicy, S_OK, VARIANT_FALSE},
    {L"null-current-profile", Step::CurrentProfile, S_OK, VARIANT_FALSE},
    {L"null-authorized-applications", Step::AuthorizedApplications, S_OK, VARIANT_FALSE},
    {L"null-item", Step::Item, S_OK, VARIANT_FALSE},
};

const Mode* g_mode = &kModes[0];
FakeNetFwRecord g_record = {};

std::wstring ReadVariable(const wchar_t* name)
{
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    if (!value.empty())
        value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

void AppendToLog(const std::wstring& line)
{
    const std::wstring path = ReadVariable(kFakeNetFwLogVariable);
    if (path.empty())
        return;
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const int length = static_cast<int>(line.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), length, bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void RecordCreation()
{
    APTTYPE type = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    // The first single-threaded apartment of a process is the main one.
    const bool sta = SUCCEEDED(CoGetApartmentType(&type, &qualifier)) &&
                     (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
    g_record.creatingThread = GetCurrentThreadId();
    g_record.createdInSta = sta;
    AppendToLog(L"create thread=" + std::to_wstring(g_record.creatingThread) + L" sta=" +
                (sta ? L"1" : L"0") + L"\n");
}

void RecordReference(FakeNetFwObject object, bool release)
{
    const LONG at = InterlockedIncrement(&g_record.eventCount) - 1;
    if (at < static_cast<LONG>(ARRAYSIZE(g_record.events)))
        g_record.events[at] = {object, release ? TRUE : FALSE};
    AppendToLog(
        std::wstring(release ? L"release " : L"addref ") +
        std::wstring(kFakeNetFwObjectNames[object],
                     kFakeNetFwObjectNames[object] + strlen(kFakeNetFwObjectNames[object])) +
        L"\n");
}

// IUnknown and IDispatch of one object of the chain. The objects live as long as the server, so a
// reference released once too often shows in the counts instead of crashing the test.
template <typename Interface, FakeNetFwObject Which>
class Counted : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(Interface)) {
            *object = HandOut();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        const LONG handedOut = InterlockedIncrement(&References().handedOut);
        RecordReference(Which, false);
        return static_cast<ULONG>(handedOut - References().released);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG released = InterlockedIncrement(&References().released);
        RecordReference(Which, true);
        return static_cast<ULONG>(References().handedOut - released);
    }

    // The probe binds early, so nothing should come through here.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // One more reference, for an out-parameter.
    Interface* HandOut()
    {
        AddRef();
        return this;
    }

private:
    static FakeNetFwReferences& References() { return g_record.references[Which]; }
};

// A step of the chain: the mode's answer at the mode's step, with nothing handed back; otherwise
// one more reference to the step's object.
template <typename Interface, typename Object>
HRESULT Answer(Step step, Object& object, Interface** out)
{
    *out = nullptr;
    if (g_mode->step == step)
        return g_mode->result;
    *out = object.HandOut();
    return S_OK;
}

class Application final : public Counted<INetFwAuthorizedApplication, kFakeApplication> {
public:
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override
    {
        if (g_mode->step == Step::Enabled)
            return g_mode->result;
        *enabled = g_mode->enabled;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ProcessImageFileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ProcessImageFileName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
} g_application;

class Applications final : public Counted<INetFwAuthorizedApplications, kFakeApplications> {
public:
    HRESULT STDMETHODCALLTYPE Item(BSTR imageFileName, INetFwAuthorizedApplication** app) override
    {
        const wchar_t* path = imageFileName ? imageFileName : L"";
        lstrcpynW(g_record.itemPath, path, ARRAYSIZE(g_record.itemPath));
        AppendToLog(L"item " + std::wstring(path) + L"\n");
        return Answer(Step::Item, g_application, app);
    }

    HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Add(INetFwAuthorizedApplication*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
} g_applications;

class Profile final : public Counted<INetFwProfile, kFakeProfile> {
public:
    HRESULT STDMETHODCALLTYPE
    get_AuthorizedApplications(INetFwAuthorizedApplications** apps) override
    {
        return Answer(Step::AuthorizedApplications, g_applications, apps);
    }

    HRESULT STDMETHODCALLTYPE get_Type(NET_FW_PROFILE_TYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FirewallEnabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FirewallEnabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ExceptionsNotAllowed(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ExceptionsNotAllowed(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NotificationsDisabled(VARIANT_BOOL*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_NotificationsDisabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE
    get_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE
    put_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_RemoteAdminSettings(INetFwRemoteAdminSettings**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_IcmpSettings(INetFwIcmpSettings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GloballyOpenPorts(INetFwOpenPorts**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Services(INetFwServices**) override { return E_NOTIMPL; }
} g_profile;

class Policy final : public Counted<INetFwPolicy, kFakePolicy> {
public:
    HRESULT STDMETHODCALLTYPE get_CurrentProfile(INetFwProfile** profile) override
    {
        return Answer(Step::CurrentProfile, g_profile, profile);
    }

    HRESULT STDMETHODCALLTYPE GetProfileByType(NET_FW_PROFILE_TYPE, INetFwProfile**) override
    {
        return E_NOTIMPL;
    }
} g_policy;

class Manager final : public Counted<INetFwMgr, kFakeManager> {
public:
    HRESULT STDMETHODCALLTYPE get_LocalPolicy(INetFwPolicy** localPolicy) override
    {
        return Answer(Step::LocalPolicy, g_policy, localPolicy);
    }

    HRESULT STDMETHODCALLTYPE get_CurrentProfileType(NET_FW_PROFILE_TYPE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RestoreDefaults() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsPortAllowed(BSTR, NET_FW_IP_VERSION, LONG, BSTR, NET_FW_IP_PROTOCOL,
                                            VARIANT*, VARIANT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE IsIcmpTypeAllowed(NET_FW_IP_VERSION, BSTR, BYTE, VARIANT*,
                                                VARIANT*) override
    {
        return E_NOTIMPL;
    }
} g_manager;

// Picks the mode for this creation; a missing or unknown mode fails the creation.
HRESULT ChooseMode()
{
    const std::wstring name = ReadVariable(kFakeNetFwModeVariable);
    if (name.empty())
        return HRESULT_FROM_WIN32(ERROR_ENVVAR_NOT_FOUND);
    for (const Mode& mode : kModes) {
        if (name == mode.name) {
            g_mode = &mode;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

// Not counted: the factory is COM's business, not the probe's.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IClassFactory)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        RecordCreation();
        HRESULT result = ChooseMode();
        if (SUCCEEDED(result) && g_mode->step == Step::Create)
            result = g_mode->result;
        if (FAILED(result))
            return result;
        return g_manager.QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
} g_factory;

} // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (clsid != CLSID_NetFwMgr) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(iid, object);
}

// Never unloaded, so the record outlives the last reference and the tests can still read it.
STDAPI DllCanUnloadNow()
{
    return S_FALSE;
}

extern "C" void GetFakeNetFwRecord(FakeNetFwRecord* record)
{
    *record = g_record;
}
