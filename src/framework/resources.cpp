#include "framework/resources.h"

CStringT LoadResourceString(UINT id)
{
    // With no buffer, LoadStringW hands out the resource's own text, which is not terminated.
    const wchar_t* text = nullptr;
    const int length =
        LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? CStringT(text, length) : CStringT();
}
