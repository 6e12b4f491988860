// Firewall authorisation probe: the manager's local policy gives the current profile, whose
// authorised applications say whether an image path is listed and enabled.
#include "checks/firewall.h"

#include "framework/cstringt.h"
#include "framework/unique_resource.h"

#include <wrl/client.h>

#include <cstdarg>
#include <cstdio>

// <netfw.h> declares these, but MinGW-w64's import libraries do not define them.
extern "C" const CLSID CLSID_NetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
extern "C" const IID IID_INetFwMgr = {
    0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kDisabledLine[] = L"Authorized application %lS is disabled in the firewall.\n";

// One diagnostic line, as UTF-8 so that no character of a path is lost, written whole and flushed
// so that it is complete even when the process ends right after. It is converted in pieces
// through a fixed buffer, none ending between the two halves of a surrogate pair.
void WriteLine(const wchar_t* format, ...)
{
    CStringT line;
    va_list args;
    va_start(args, format);
    line.FormatV(format, args);
    va_end(args);

    constexpr int kPieceUnits = 256;
    char bytes[kPieceUnits * 3]; // at most three bytes a unit
    const wchar_t* rest = line;
    for (int left = line.GetLength(); left > 0;) {
        int piece = left < kPieceUnits ? left : kPieceUnits;
        if (piece < left && IS_HIGH_SURROGATE(rest[piece - 1]))
            --piece;
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, rest, piece, bytes, sizeof bytes, nullptr, nullptr);
        fwrite(bytes, 1, static_cast<size_t>(size), stdout);
        rest += piece;
        left -= piece;
    }
    fflush(stdout);
}

// A success that hands back no object counts as a failure with E_POINTER: a broken firewall
// product, or a stand-in registered for the manager's class, may answer so, and nothing null may
// be called. The object is taken by reference, so it is read after the call has filled it.
template <typename Object>
[[nodiscard]] HRESULT Obtained(HRESULT result, const Object& object)
{
    return SUCCEEDED(result) && !object ? E_POINTER : result;
}

} // namespace

HRESULT GetFirewallProfile(INetFwProfile** profile)
{
    *profile = nullptr;
    // Declared in this order, so the policy is released before the manager.
    ComPtr<INetFwMgr> manager;
    ComPtr<INetFwPolicy> policy;

    HRESULT result = CoCreateInstance(CLSID_NetFwMgr, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwMgr,
                                      reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf()));
    if (FAILED(result)) {
        WriteLine(L"CoCreateInstance failed: 0x%08lx\n", result);
        return result;
    }
    result = Obtained(manager->get_LocalPolicy(policy.ReleaseAndGetAddressOf()), policy);
    if (FAILED(result)) {
        WriteLine(L"get_LocalPolicy failed: 0x%08lx\n", result);
        return result;
    }
    result = Obtained(policy->get_CurrentProfile(profile), *profile);
    if (FAILED(result))
        WriteLine(L"get_CurrentProfile failed: 0x%08lx\n", result);
    return result;
}

HRESULT IsAppAuthorizedInFirewall(INetFwProfile* profile, const wchar_t* imagePath,
                                  BOOL* authorized)
{
    *authorized = 0;
    // Declared in this order, so the copy of the path goes first, then the application, then the
    // collection.
    ComPtr<INetFwAuthorizedApplications> applications;
    ComPtr<INetFwAuthorizedApplication> application;
    UniqueBstr path;

    HRESULT result = Obtained(
        profile->get_AuthorizedApplications(applications.ReleaseAndGetAddressOf()), applications);
    if (FAILED(result)) {
        WriteLine(L"get_AuthorizedApplications failed: 0x%08lx\n", result);
        return result;
    }
    path.reset(SysAllocString(imagePath));
    if (!path) {
        WriteLine(L"SysAllocString failed: 0x%08lx\n", E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    // Whatever Item fails with, and an application it does not hand back, the path is taken as
    // not listed: that is an answer, not an error.
    if (FAILED(Obtained(applications->Item(path.get(), application.ReleaseAndGetAddressOf()),
                        application))) {
        WriteLine(kDisabledLine, imagePath);
        return S_OK;
    }
    VARIANT_BOOL enabled = VARIANT_FALSE;
    result = application->get_Enabled(&enabled);
    if (FAILED(result)) {
        WriteLine(L"get_Enabled failed: 0x%08lx\n", result);
        return result;
    }
    // Any non-zero value counts, not only VARIANT_TRUE.
    if (enabled != VARIANT_FALSE) {
        *authorized = 1;
        WriteLine(L"Authorized application %lS is enabled in the firewall.\n", imagePath);
    } else {
        WriteLine(kDisabledLine, imagePath);
    }
    return result;
}
