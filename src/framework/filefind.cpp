#include "framework/filefind.h"

#include <cwchar>

BOOL CFileFind::FindFile(const wchar_t* name)
{
    Close();
    if (wcslen(name) >= MAX_PATH) {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    m_search.reset(FindFirstFileW(name, &m_found));
    return m_search ? TRUE : FALSE;
}
