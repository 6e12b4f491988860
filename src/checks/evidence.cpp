#include "checks/evidence.h"

#include <cwchar>
#include <iterator>

constexpr wchar_t kCompanionKeyName[] =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin";

namespace {

// Indexed by CompanionCase: words, JSON word, names the key, shows the error, value read,
// searched.
constexpr CompanionCaseTexts kCompanionCases[] = {
    {L"레지스트리 키 없음", L"key_absent", true, false, false, false},
    {L"레지스트리 키 접근 거부", L"key_access_denied", true, false, false, false},
    {L"레지스트리 키 열기 실패", L"key_not_opened", true, true, false, false},
    {L"InstallDirectory 값 없음", L"value_absent", true, false, false, false},
    {L"InstallDirectory 값 읽기 거부", L"value_access_denied", true, false, false, false},
    {L"InstallDirectory 값이 1024바이트보다 큼", L"value_too_large", true, false, false, false},
    {L"InstallDirectory 값 읽기 실패", L"value_not_read", true, true, false, false},
    {L"InstallDirectory 값이 비어 있음", L"value_empty", true, false, true, false},
    {L"260자 이상이라 찾지 않음: ", L"text_too_long", false, false, true, false},
    {L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: ", L"text_has_wildcard", false, false, true,
     false},
    {L"설치 폴더 있음: ", L"directory_found", false, false, true, true},
    {L"설치 폴더 없음: ", L"directory_not_found", false, false, true, true},
};
static_assert(std::size(kCompanionCases) == kCompanionCaseCount);

// Indexed by RegistryView. Registry Editor shows what a 32-bit program reads on 64-bit Windows
// under WOW6432Node.
constexpr RegistryViewTexts kRegistryViews[] = {
    {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin",
     L" (32비트 레지스트리 뷰)", L"32-bit"},
    {kCompanionKeyName, L" (64비트 레지스트리 뷰)", L"64-bit"},
    {kCompanionKeyName, L" (32비트 Windows의 단일 레지스트리 뷰)", L"only"},
};
static_assert(std::size(kRegistryViews) == kRegistryViewCount);

constexpr bool Fits(const wchar_t* text)
{
    int length = 0;
    while (text[length] != L'\0')
        ++length;
    return length <= kLongestTableText;
}

constexpr bool AllFit()
{
    for (const CompanionCaseTexts& texts : kCompanionCases) {
        if (!Fits(texts.words) || !Fits(texts.json))
            return false;
    }
    for (const RegistryViewTexts& texts : kRegistryViews) {
        if (!Fits(texts.companionKeyShown) || !Fits(texts.words) || !Fits(texts.json))
            return false;
    }
    return true;
}
static_assert(AllFit(), "the fourth column's room counts on kLongestTableText");

} // namespace

const CompanionCaseTexts& TextsOf(CompanionCase kind)
{
    return kCompanionCases[static_cast<int>(kind)];
}

const RegistryViewTexts& TextsOf(RegistryView view)
{
    return kRegistryViews[static_cast<int>(view)];
}

CompanionCase CompanionCaseOf(const CompanionLookup& lookup, bool found)
{
    switch (lookup.keyOpenStatus) {
    case ERROR_SUCCESS:
        break;
    case ERROR_FILE_NOT_FOUND:
        return CompanionCase::KeyAbsent;
    case ERROR_ACCESS_DENIED:
        return CompanionCase::KeyAccessDenied;
    default:
        return CompanionCase::KeyNotOpened;
    }
    switch (lookup.valueReadStatus) {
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
    return lookup.keyOpenStatus != ERROR_SUCCESS ? lookup.keyOpenStatus : lookup.valueReadStatus;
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
