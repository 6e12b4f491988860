// What the report makes of what the checks looked at: which case of the companion's lookup it
// was, the registry view it read, and whether a directory text was taken relative to the current
// folder. Worked out from the kept results alone, when a text asks for it: nothing of the machine
// is read again.
#pragma once

#include "checks/presence.h"
#include "checks/versions.h"

// The companion's key as a technician finds it in the registry editor.
extern const wchar_t kCompanionKeyName[];

enum class CompanionCase {
    KeyAbsent,
    KeyAccessDenied,
    KeyNotOpened, // for another reason, given by the key's result
    ValueAbsent,
    ValueAccessDenied,
    ValueTooLarge, // larger than the 1024 bytes offered
    ValueNotRead,  // for another reason, given by the value's result
    ValueEmpty,
    TextTooLong, // MAX_PATH units or more: never searched for
    TextHasWildcard,
    DirectoryFound,
    DirectoryNotFound,
};

// found: the row's answer, which is the search's where there was one.
[[nodiscard]] CompanionCase CompanionCaseOf(const CompanionLookup& lookup, bool found);

// The result of the registry call that failed, or ERROR_SUCCESS where none did.
[[nodiscard]] LSTATUS CompanionFailure(const CompanionLookup& lookup);

enum class RegistryView {
    ThirtyTwoBit, // a 32-bit program on 64-bit Windows
    SixtyFourBit, // a 64-bit program
    Only,         // 32-bit Windows has one view
};
[[nodiscard]] RegistryView ProgramRegistryView(const WindowsVersion& windows);

// True unless the text names a drive and its root ("C:\") or a network share ("\\server"): a
// search takes anything else from the current folder or the current drive.
[[nodiscard]] bool IsRelativePath(const wchar_t* path);
