// Firewall authorisation probe: the manager's local policy gives the current profile, whose
// authorised applications say whether an image path is listed and enabled.
#include "checks/firewall.h"

#include "checks/utf8_stream.h"
#include "framework/unique_resource.h"

#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

// <netfw.h> declares these, but MinGW-w64's import libraries do not define them.
extern "C" const CLSID CLSID_NetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
extern "C" const IID IID_INetFwMgr = {
    0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};

using Microsoft::WRL::ComPtr;

namespace {

void WriteFailureLine(DiagnosticLine& line, const wchar_t* call, HRESULT result)
{
    wchar_t text[64]; // the longest, with "get_AuthorizedApplications", takes 46 and the zero
    _snwprintf(text, std::size(text), L"%ls failed: 0x%08lx\n", call,
               static_cast<unsigned long>(result));
    line.Write(text);
}

void WriteAuthorizationLine(DiagnosticLine& line, const wchar_t* imagePath, bool enabled)
{
    line.Write(L"Authorized application ");
    line.Write(imagePath);
    line.Write(enabled ? L" is enabled in the firewall.\n" : L" is disabled in the firewall.\n");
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

void DiagnosticLine::Write(const wchar_t* piece)
{
    const auto length = static_cast<int>(wcslen(piece));
    const bool endsLine = length > 0 && piece[length - 1] == L'\n';
    if (m_echo == LineEcho::ToStandardOutput) {
        // As UTF-8, so that no character of a path is lost.
        WriteUtf8(piece, length, [](const char* bytes, int size) {
            fwrite(bytes, 1, static_cast<size_t>(size), stdout);
        });
        // Each line is flushed whole, so that it is complete even when the process ends right
        // after.
        if (endsLine)
            fflush(stdout);
    }
    const int kept = endsLine ? length - 1 : length;
    if (m_length + kept < static_cast<int>(std::size(m_text))) {
        wmemcpy(m_text + m_length, piece, static_cast<size_t>(kept));
        m_length += kept;
    } else {
        m_overflowed = true;
    }
    m_ended = m_ended || endsLine;
}

const wchar_t* DiagnosticLine::Text() const
{
    return m_ended && !m_overflowed ? m_text : nullptr;
}

HRESULT GetFirewallProfile(INetFwProfile** profile, DiagnosticLine& line)
{
    *profile = nullptr;
    // Declared in this order, so the policy is released before the manager.
    ComPtr<INetFwMgr> manager;
    ComPtr<INetFwPolicy> policy;

    HRESULT result = CoCreateInstance(CLSID_NetFwMgr, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwMgr,
                                      reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf()));
    if (FAILED(result)) {
        WriteFailureLine(line, L"CoCreateInstance", result);
        return result;
    }
    result = Obtained(manager->get_LocalPolicy(policy.ReleaseAndGetAddressOf()), policy);
    if (FAILED(result)) {
        WriteFailureLine(line, L"get_LocalPolicy", result);
        return result;
    }
    result = Obtained(policy->get_CurrentProfile(profile), *profile);
    if (FAILED(result))
        WriteFailureLine(line, L"get_CurrentProfile", result);
    return result;
}

HRESULT IsAppAuthorizedInFirewall(INetFwProfile* profile, const wchar_t* imagePath,
                                  BOOL* authorized, DiagnosticLine& line)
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
        WriteFailureLine(line, L"get_AuthorizedApplications", result);
        return result;
    }
    path.reset(SysAllocString(imagePath));
    if (!path) {
        WriteFailureLine(line, L"SysAllocString", E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    // Whatever Item fails with, and an application it does not hand back, the path is taken as
    // not listed: that is an answer, not an error.
    if (FAILED(Obtained(applications->Item(path.get(), application.ReleaseAndGetAddressOf()),
                        application))) {
        WriteAuthorizationLine(line, imagePath, false);
        return S_OK;
    }
    VARIANT_BOOL enabled = VARIANT_FALSE;
    result = application->get_Enabled(&enabled);
    if (FAILED(result)) {
        WriteFailureLine(line, L"get_Enabled", result);
        return result;
    }
    // Any non-zero value counts, not only VARIANT_TRUE.
    const bool isEnabled = enabled != VARIANT_FALSE;
    *authorized = isEnabled ? 1 : 0;
    WriteAuthorizationLine(line, imagePath, isEnabled);
    return result;
}
