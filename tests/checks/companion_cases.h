// The companion's lookups that the texts must tell apart, each with what both outputs say of it:
// the fourth column of the copied text, and the JSON's fields. Read by the text's tests and the
// JSON's alike, so that a case added for one is a case of the other. Each limit of the rules is met
// one unit under, at and over it.
#pragma once

#include "support/registry_view.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct CompanionInput {
    const char* name;
    // What the two registry calls returned and the text read; found passes the row.
    LSTATUS keyOpenStatus;
    LSTATUS valueReadStatus;
    std::wstring directory;
    bool found;
    std::wstring column;
    // The JSON's "case" and "relative" (null where the text was not searched for). Its
    // "registry_error" is the failing call's result, and its "install_directory" the text read,
    // where both calls succeeded.
    const char* json;
    std::optional<bool> relative;
};

inline std::vector<CompanionInput> CompanionInputs()
{
    const std::wstring key = CompanionKeyWithView();
    const std::wstring kNotSearched = L"260자 이상이라 찾지 않음: ";
    const std::wstring kWildcard = L"와일드카드 문자(* ? < > \")가 있어 찾지 않음: ";
    const auto repeated = [](int count, const std::wstring& piece) {
        std::wstring text;
        for (int at = 0; at < count; ++at)
            text += piece;
        return text;
    };
    const std::wstring longestCharacters = repeated(255, L"\U0010FFFD");
    const std::wstring longestEscapes = repeated(511, L"\u2028");
    return {
        {"no key", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, L"", false, L"레지스트리 키 없음: " + key,
         "key_absent", std::nullopt},
        {"the key refused", ERROR_ACCESS_DENIED, ERROR_SUCCESS, L"", false,
         L"레지스트리 키 접근 거부: " + key, "key_access_denied", std::nullopt},
        {"the key not opened otherwise", ERROR_BADKEY, ERROR_SUCCESS, L"", false,
         L"레지스트리 키 열기 실패(오류 1010): " + key, "key_not_opened", std::nullopt},
        {"no value", ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, L"", false,
         L"InstallDirectory 값 없음: " + key, "value_absent", std::nullopt},
        {"the value refused", ERROR_SUCCESS, ERROR_ACCESS_DENIED, L"", false,
         L"InstallDirectory 값 읽기 거부: " + key, "value_access_denied", std::nullopt},
        {"the value too large", ERROR_SUCCESS, ERROR_MORE_DATA, L"", false,
         L"InstallDirectory 값이 1024바이트보다 큼: " + key, "value_too_large", std::nullopt},
        {"the value not read otherwise", ERROR_SUCCESS, ERROR_INVALID_HANDLE, L"", false,
         L"InstallDirectory 값 읽기 실패(오류 6): " + key, "value_not_read", std::nullopt},
        {"the value empty", ERROR_SUCCESS, ERROR_SUCCESS, L"", false,
         L"InstallDirectory 값이 비어 있음: " + key, "value_empty", std::nullopt},
        {"a wildcard", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum*", false,
         kWildcard + L"C:\\Pellum*", "text_has_wildcard", std::nullopt},
        {"a quote", ERROR_SUCCESS, ERROR_SUCCESS, L"\"C:\\Pellum\"", false,
         kWildcard + L"\"C:\\Pellum\"", "text_has_wildcard", std::nullopt},
        {"found", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum", true, L"설치 폴더 있음: C:\\Pellum",
         "directory_found", false},
        {"not found", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\Pellum", false,
         L"설치 폴더 없음: C:\\Pellum", "directory_not_found", false},
        {"a share", ERROR_SUCCESS, ERROR_SUCCESS, L"\\\\server\\Pellum", false,
         L"설치 폴더 없음: \\\\server\\Pellum", "directory_not_found", false},
        {"relative", ERROR_SUCCESS, ERROR_SUCCESS, L"Pellum", false,
         L"설치 폴더 없음: Pellum (상대 경로: 현재 폴더 기준으로 찾음)", "directory_not_found",
         true},
        {"on a drive, relative", ERROR_SUCCESS, ERROR_SUCCESS, L"C:Pellum", true,
         L"설치 폴더 있음: C:Pellum (상대 경로: 현재 폴더 기준으로 찾음)", "directory_found", true},
        {"from the drive's root", ERROR_SUCCESS, ERROR_SUCCESS, L"\\Pellum", false,
         L"설치 폴더 없음: \\Pellum (상대 경로: 현재 폴더 기준으로 찾음)", "directory_not_found",
         true},
        {"characters outside the BMP and a lone surrogate", ERROR_SUCCESS, ERROR_SUCCESS,
         L"C:\\\t\U0001F600\xD800x", false, L"설치 폴더 없음: C:\\\\t\\u{1F600}\xFFFDx",
         "directory_not_found", false},
        // Searched for below MAX_PATH units, never from it on.
        {"259 units", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\" + std::wstring(256, L'A'), false,
         L"설치 폴더 없음: C:\\" + std::wstring(256, L'A'), "directory_not_found", false},
        {"260 units", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\" + std::wstring(257, L'A'), false,
         kNotSearched + L"C:\\" + std::wstring(257, L'A'), "text_too_long", std::nullopt},
        {"261 units", ERROR_SUCCESS, ERROR_SUCCESS, L"C:\\" + std::wstring(258, L'A'), false,
         kNotSearched + L"C:\\" + std::wstring(258, L'A'), "text_too_long", std::nullopt},
        {"512 units, the most kept", ERROR_SUCCESS, ERROR_SUCCESS, std::wstring(512, L'A'), false,
         kNotSearched + std::wstring(512, L'A'), "text_too_long", std::nullopt},
        // The longest escapes, whole: 10 units a pair, and 8 a unit behind the longest words.
        {"255 x U+10FFFD", ERROR_SUCCESS, ERROR_SUCCESS, longestCharacters, false,
         kNotSearched + repeated(255, L"\\u{10FFFD}"), "text_too_long", std::nullopt},
        {"* and 255 x U+10FFFF", ERROR_SUCCESS, ERROR_SUCCESS, L"*" + repeated(255, L"\U0010FFFF"),
         false, kWildcard + L"*" + repeated(255, L"\\u{10FFFF}"), "text_has_wildcard",
         std::nullopt},
        {"* and 511 x U+2028", ERROR_SUCCESS, ERROR_SUCCESS, L"*" + longestEscapes, false,
         kWildcard + L"*" + repeated(511, L"\\u{2028}"), "text_has_wildcard", std::nullopt},
    };
}
