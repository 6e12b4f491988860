// Hands text on through the clipboard.
#pragma once

#include "framework/cstringt.h"

#include <windows.h>

// Puts the text on the clipboard in place of what it holds, as Unicode text tagged with the
// locale, so that the ANSI text Windows makes of it for older programs takes that locale's code
// page. All is allocated before the clipboard is opened, so that a failure leaves it as it was;
// while another program holds it, it is tried again for about half a second. False when nothing
// was copied.
[[nodiscard]] bool CopyToClipboard(HWND owner, const CStringT& text, LCID locale);
