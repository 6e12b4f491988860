// The framework's file search, reduced to the existence test the probes make.
#pragma once

#include "framework/unique_resource.h"

class CFileFind {
public:
    // Starts a search with the name as its pattern. Names of MAX_PATH units or more are refused
    // here, before the platform sees them, whatever the platform itself would accept.
    BOOL FindFile(const wchar_t* name);
    void Close() { m_search.reset(); }

private:
    UniqueFindHandle m_search;
    WIN32_FIND_DATAW m_found{};
};
