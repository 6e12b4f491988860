#include "support/registry_view.h"

#include <windows.h>

#include <iterator>

const RegistryViewNames& OwnRegistryView()
{
    static const RegistryViewNames view = []() -> RegistryViewNames {
        // ASCII, so each unit widens as it stands.
        const std::wstring key(std::begin(kCompanionKeyOpened), std::end(kCompanionKeyOpened) - 1);
        if (sizeof(void*) == 8)
            return {key, L" (64비트 레지스트리 뷰)", "64-bit"};
        BOOL wow64 = FALSE;
        if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64)
            return {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Tolvek\\Kivo Family\\Namespace\\"
                    L"VUSK-exe\\bin",
                    L" (32비트 레지스트리 뷰)", "32-bit"};
        return {key, L" (32비트 Windows의 단일 레지스트리 뷰)", "only"};
    }();
    return view;
}

std::wstring CompanionKeyWithView()
{
    return OwnRegistryView().companionKeyShown + OwnRegistryView().words;
}
