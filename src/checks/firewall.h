// Firewall authorisation probe: is an image path an enabled authorised application of the current
// firewall profile? A run of the probe writes one diagnostic line to standard output: the profile
// step only when it fails, the authorisation step always.
#pragma once

#include <windows.h>
#include <netfw.h>

// The current profile of the local policy; on success the caller owns one reference to it.
[[nodiscard]] HRESULT GetFirewallProfile(INetFwProfile** profile);

// Sets *authorized to 1 when the image path is listed and enabled in the borrowed profile, else 0.
HRESULT IsAppAuthorizedInFirewall(INetFwProfile* profile, const wchar_t* imagePath,
                                  BOOL* authorized);
