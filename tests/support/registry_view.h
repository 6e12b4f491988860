// The registry view that this test's programs read (the test itself and the programs it starts,
// built for the same processor), as the texts name it: the companion's key as Registry Editor
// shows it there, the fourth column's words after the key, and the JSON's word.
#pragma once

#include <string>

struct RegistryViewNames {
    std::wstring companionKeyShown;
    std::wstring words;
    std::string json;
};
[[nodiscard]] const RegistryViewNames& OwnRegistryView();

// The companion's key as the programs open it, whichever view they read: the JSON's registry_key.
inline constexpr char kCompanionKeyOpened[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin";

// The key as the fourth column names it: as Registry Editor shows it, then the view's words.
[[nodiscard]] std::wstring CompanionKeyWithView();
