// The companion probes against random "InstallDirectory" values of any type and size, some of them
// spelling entries that exist, each answer checked against the rules worked out here from what
// the registry actually stores.
#include "checks/presence.h"

#include "framework/unique_resource.h"
#include "support/prefix_fixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

const DWORD kTypes[] = {
    REG_NONE,
    REG_SZ,
    REG_EXPAND_SZ,
    REG_BINARY,
    REG_DWORD,
    REG_DWORD_BIG_ENDIAN,
    REG_LINK,
    REG_MULTI_SZ,
    REG_RESOURCE_LIST,
    REG_FULL_RESOURCE_DESCRIPTOR,
    REG_RESOURCE_REQUIREMENTS_LIST,
    REG_QWORD,
    0x1234, // types no writer defines
    0xFFFFFFFF,
};

// Where the rules change: within a unit, at the 260-unit path limit and at the 1024-byte buffer.
const size_t kEdgeSizes[] = {0, 1, 2, 3, 4, 518, 519, 520, 521, 1022, 1023, 1024, 1025, 1026, 4096};
const size_t kLargestValue = 4096;

// Random text is made of the scratch folder's names, separators, and the wildcards the probe
// refuses, which would match those names if they were searched for.
const wchar_t kTextUnits[] = L"ab.\\/: *?<>\"";

// The probe's buffer.
const size_t kBufferBytes = 1024;

// A name in the folder that makes its full path this long.
std::wstring PathOfLength(const std::wstring& folder, size_t length)
{
    return folder + L"\\" + std::wstring(length - folder.size() - 1, L'x');
}

// What the values spell: a file and folders of the test's own, and two files whose paths are 259
// and 260 units long, on either side of the length rule.
struct ScratchEntries {
    const ScopedFolder base{TempPath(L"presence_random")};
    const ScopedFolder folder{base.path() + L"\\b"};
    const ScopedFile file{base.path() + L"\\a"};
    const ScopedFile nested{folder.path() + L"\\ab"};
    const ScopedFile longest{PathOfLength(base.path(), MAX_PATH - 1)};
    const ScopedFile tooLong{PathOfLength(base.path(), MAX_PATH)};

    // Absolute, and relative to the base folder.
    [[nodiscard]] std::vector<std::wstring> Spellings() const
    {
        return {base.path(),    folder.path(), file.path(), nested.path(), longest.path(),
                tooLong.path(), L"a",          L"b",        L"b\\ab"};
    }
};

struct RandomValue {
    DWORD type = REG_NONE;
    Bytes bytes;
    std::wstring spelled; // the entry the bytes start with, if any
};

// Random values from one seed. Plain modulo rather than the library's distributions, whose
// results differ between standard libraries: a seed gives the same values everywhere.
class ValueMaker {
public:
    ValueMaker(std::uint32_t seed, const std::vector<std::wstring>& spellings)
        : m_random(seed), m_spellings(spellings)
    {
    }

    // Starts with an entry's spelling, a few units of random text, or garbage, each but the
    // garbage followed by a random tail.
    [[nodiscard]] RandomValue Next()
    {
        RandomValue value;
        value.type = kTypes[Below(std::size(kTypes))];
        switch (Below(3)) {
        case 0:
            AppendGarbage(value.bytes, Size());
            return value;
        case 1:
            for (size_t count = Below(9); count > 0; --count)
                AppendText(value.bytes,
                           std::wstring(1, kTextUnits[Below(std::size(kTextUnits) - 1)]));
            break;
        default:
            value.spelled = m_spellings[Below(m_spellings.size())];
            AppendText(value.bytes, value.spelled);
            break;
        }
        AppendTail(value.bytes);
        if (value.bytes.size() > kLargestValue)
            value.bytes.resize(kLargestValue);
        return value;
    }

private:
    size_t Below(size_t count) { return m_random() % count; }

    size_t Size()
    {
        return Below(2) != 0 ? kEdgeSizes[Below(std::size(kEdgeSizes))] : Below(kLargestValue + 1);
    }

    void AppendGarbage(Bytes& bytes, size_t count)
    {
        for (; count > 0; --count)
            bytes.push_back(static_cast<BYTE>(m_random()));
    }

    // Garbage up to a random size, when that is larger than what there is.
    void AppendGarbageUpToSize(Bytes& bytes)
    {
        const size_t size = Size();
        if (size > bytes.size())
            AppendGarbage(bytes, size - bytes.size());
    }

    static void AppendText(Bytes& bytes, const std::wstring& text)
    {
        const auto* units = reinterpret_cast<const BYTE*>(text.data());
        bytes.insert(bytes.end(), units, units + text.size() * sizeof(wchar_t));
    }

    void AppendTail(Bytes& bytes)
    {
        switch (Below(7)) {
        case 0: // nothing: no terminating zero
            break;
        case 1:
            AppendText(bytes, std::wstring(1 + Below(3), L'\0'));
            break;
        case 2:
            AppendText(bytes, std::wstring(1, L'\0'));
            AppendGarbageUpToSize(bytes);
            break;
        case 3: // garbage straight after the text, no zero first
            AppendGarbageUpToSize(bytes);
            break;
        case 4: // half a unit short
            if (!bytes.empty())
                bytes.pop_back();
            break;
        case 5: // half a unit more
            AppendGarbage(bytes, 1);
            break;
        default:
            AppendText(bytes, std::wstring(L"\\\0", 2));
            break;
        }
    }

    std::mt19937 m_random;
    const std::vector<std::wstring>& m_spellings;
};

// The value as the registry holds it, read with room to spare: for string types the platform may
// have stored a unit more than was written.
Bytes StoredValue()
{
    UniqueRegKey key;
    const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                         L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin",
                                         0, KEY_QUERY_VALUE, key.put());
    EXPECT_EQ(opened, ERROR_SUCCESS);
    Bytes bytes(2 * kLargestValue);
    DWORD size = static_cast<DWORD>(bytes.size());
    const LSTATUS read =
        RegQueryValueExW(key.get(), L"InstallDirectory", nullptr, nullptr, bytes.data(), &size);
    EXPECT_EQ(read, ERROR_SUCCESS);
    bytes.resize(read == ERROR_SUCCESS ? size : 0);
    return bytes;
}

// The bytes up to the first zero unit of a zeroed 1024-byte buffer; nothing when they do not fit.
std::wstring ExpectedText(const Bytes& stored)
{
    if (stored.size() > kBufferBytes)
        return {};
    wchar_t buffer[kBufferBytes / sizeof(wchar_t)] = {};
    std::memcpy(buffer, stored.data(), stored.size());
    return std::wstring(buffer, wcsnlen(buffer, std::size(buffer)));
}

// Named exactly: fewer than MAX_PATH units, no wildcard to widen the search, and an entry found.
bool ExpectedInstalled(const std::wstring& text)
{
    if (text.size() >= MAX_PATH || text.find_first_of(L"*?<>\"") != std::wstring::npos)
        return false;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW(text.c_str(), &found));
    return static_cast<bool>(search);
}

TEST(CompanionRandomValueTest, AnswersAsTheRulesSay)
{
    const ScratchEntries scratch;
    const std::vector<std::wstring> spellings = scratch.Spellings();
    const ScopedCurrentDirectory current{scratch.base.path()};
    const ScopedCompanionKey key;

    const std::uint32_t seeds[] = {1, 2, 3, 4};
    const int casesPerSeed = 100;
    int installed = 0;
    int notInstalled = 0;
    for (const std::uint32_t seed : seeds) {
        ValueMaker maker(seed, spellings);
        for (int index = 0; index < casesPerSeed; ++index) {
            const RandomValue value = maker.Next();
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", case " << index << ": type " << value.type << ", "
                         << value.bytes.size() << " bytes");
            key.WriteInstallDirectory(value.type, value.bytes.data(),
                                      static_cast<DWORD>(value.bytes.size()));

            const std::wstring text = ExpectedText(StoredValue());
            const bool expected = ExpectedInstalled(text);
            // Where the text is exactly an entry's spelling, the answer is known without a search,
            // which keeps the reference's own search honest.
            if (!value.spelled.empty() && text == value.spelled) {
                ASSERT_EQ(expected, value.spelled.size() < MAX_PATH);
            }

            const CStringT read = ReadCompanionInstallDirectory();
            // A read past the buffer would show as more than the 512 units it holds.
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(read),
                                   static_cast<size_t>(read.GetLength())),
                      text);
            EXPECT_EQ(IsCompanionInstalled(), expected) << testing::PrintToString(text);
            ++(expected ? installed : notInstalled);
        }
    }
    // Both answers must occur for the comparison to mean anything.
    EXPECT_GT(installed, 0);
    EXPECT_GT(notInstalled, 0);
    std::printf("%d installed, %d not installed\n", installed, notInstalled);
}

} // namespace
