#include "checks/evidence.h"

#include <cwchar>

const wchar_t kCompanionKeyName[] =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin";

CompanionCase CompanionCaseOf(const CompanionLookup& lookup, bool found)
{
    switch (lookup.keyOpened) {
    case ERROR_SUCCESS:
        break;
    case ERROR_FILE_NOT_FOUND:
        return CompanionCase::KeyAbsent;
    case ERROR_ACCESS_DENIED:
        return CompanionCase::KeyAccessDenied;
    default:
        return CompanionCase::KeyNotOpened;
    }
    switch (lookup.valueRead) {
    case ERROR_SUCCESS:
        break;
    case ERROR_FILE_NOT_FOUND:
        return CompanionCase::ValueAbsent;
    case ERROR_ACCESS_DENIED:
        return CompanionCase::ValueAccessDenied;
    case ERROR_MORE_DATA:
        return CompanionCase::ValueTooLarge;
    default:
        return CompanionCase::ValueNotRead;
    }
    // In the order of the search's own rules.
    const KeptText& text = lookup.directory;
    if (text.IsEmpty())
        return CompanionCase::ValueEmpty;
    if (wcspbrk(text.Text(), kWildcards) != nullptr)
        return CompanionCase::TextHasWildcard;
    if (text.Length() >= MAX_PATH)
        return CompanionCase::TextTooLong;
    return found ? CompanionCase::DirectoryFound : CompanionCase::DirectoryNotFound;
}

LSTATUS CompanionFailure(const CompanionLookup& lookup)
{
    return lookup.keyOpened != ERROR_SUCCESS ? lookup.keyOpened : lookup.valueRead;
}

RegistryView ProgramRegistryView(const WindowsVersion& windows)
{
    if (sizeof(void*) == 8)
        return RegistryView::SixtyFourBit;
    return windows.bits == 64 ? RegistryView::ThirtyTwoBit : RegistryView::Only;
}

bool IsRelativePath(const wchar_t* path)
{
    const auto separator = [](wchar_t unit) { return unit == L'\\' || unit == L'/'; };
    if (separator(path[0]) && separator(path[1]))
        return false;
    const bool drive = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    return !(drive && path[1] == L':' && separator(path[2]));
}
