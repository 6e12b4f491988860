// What the report makes of what the checks looked at: which case of the companion's lookup it
// was, the registry view it read, and whether a directory text was taken relative to the current
// folder; and, for each case and each view, what the texts say of it. Worked out from the kept
// results alone, when a text asks for it: nothing of the machine is read again.
#pragma once

#include "checks/presence.h"
#include "checks/versions.h"

// The companion's key as the program opens it, in whichever registry view it reads.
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
constexpr int kCompanionCaseCount = static_cast<int>(CompanionCase::DirectoryNotFound) + 1;

// What a case is, for every text that tells it: the fourth column and the JSON read these and
// nothing else of it.
struct CompanionCaseTexts {
    // The column's words: before the key where it is named, else before the text read.
    const wchar_t* words;
    // The JSON's "case".
    const wchar_t* json;
    // The column names the key, not the text read.
    bool namesKey;
    // The column gives the failing call's result, a failure its words do not name.
    bool showsError;
    // The value was read: its text is the JSON's install_directory.
    bool valueRead;
    // The text was searched for: whether it was taken relative to the current folder is said.
    bool searched;
};
[[nodiscard]] const CompanionCaseTexts& TextsOf(CompanionCase kind);

// found: the row's answer, which is the search's where there was one.
[[nodiscard]] CompanionCase CompanionCaseOf(const CompanionLookup& lookup, bool found);

// The result of the registry call that failed, or ERROR_SUCCESS where none did.
[[nodiscard]] LSTATUS CompanionFailure(const CompanionLookup& lookup);

enum class RegistryView {
    ThirtyTwoBit, // a 32-bit program on 64-bit Windows
    SixtyFourBit, // a 64-bit program
    Only,         // 32-bit Windows has one view
};
constexpr int kRegistryViewCount = static_cast<int>(RegistryView::Only) + 1;
[[nodiscard]] RegistryView ProgramRegistryView(const WindowsVersion& windows);

struct RegistryViewTexts {
    // The companion's key as Registry Editor shows the key the program reads in this view, so
    // that pasted into its address bar it leads there.
    const wchar_t* companionKeyShown;
    // The column's words after the key.
    const wchar_t* words;
    // The JSON's "registry_view".
    const wchar_t* json;
};
[[nodiscard]] const RegistryViewTexts& TextsOf(RegistryView view);

// At least the units of any one text of the two tables: the fourth column has room by it.
inline constexpr int kLongestTableText = 96;

// True unless the text names a drive and its root ("C:\") or a network share ("\\server"): a
// search takes anything else from the current folder or the current drive.
[[nodiscard]] bool IsRelativePath(const wchar_t* path);
