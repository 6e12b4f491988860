// Reads the resources of the shipped i686 programs back from the built files, the way Windows finds
// them, and checks them field by field: which resources there are and in which language, both
// dialog templates, string 101, the version blocks, the manifests and the icon group's images.
#include "support/test_handles.h"
#include "app/version.h"
#include "dialogs/resource.h"
#include "framework/unique_resource.h"
#include "support/test_paths.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// These pack to 0x0412 and 0x0409. The first value comes back in the version block, as the start
// of its string table key and in its translation value.
constexpr WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct IconTraits {
    using Type = HICON;
    static Type Empty() { return nullptr; }
    static void Close(Type icon) { DestroyIcon(icon); }
};
using UniqueIcon = UniqueResource<IconTraits>;

struct BitmapTraits {
    using Type = HBITMAP;
    static Type Empty() { return nullptr; }
    static void Close(Type bitmap) { DeleteObject(bitmap); }
};
using UniqueBitmap = UniqueResource<BitmapTraits>;

using Bytes = std::vector<std::uint8_t>;

// A template's name field: an ordinal (after 0xFFFF) or a string; a string has ordinal 0.
struct Name {
    // Zero when the field held a string or was empty, so ordinal and text together tell the cases
    // apart.
    WORD ordinal;
    std::wstring text;
};

// The same, as the tables of expected values give it.
struct ExpectedName {
    WORD ordinal;
    // A plain pointer instead of a std::wstring lets the expected names be constexpr.
    const wchar_t* text;
};

// Walks a resource front to back. A read past the end fails the test once and gives zeros.
class Reader {
public:
    // Only a reference to the bytes is kept, so they must outlive the reader. Callers hold them in
    // a named local for that reason.
    explicit Reader(const Bytes& bytes) : m_bytes(bytes) {}

    [[nodiscard]] std::size_t Offset() const { return m_offset; }
    [[nodiscard]] bool AtEnd() const { return m_offset == m_bytes.size(); }
    // The last item of a resource may end without its padding.
    void AlignDword() { m_offset = std::min((m_offset + 3) & ~std::size_t{3}, m_bytes.size()); }

    // Everything but alignment advances through here, so this is the one bounds check. With 10
    // bytes and the offset at 8, Take(4) records a failure, moves to 10 and returns four zero
    // bytes, so the caller can go on with a value of the size it asked for.
    [[nodiscard]] Bytes Take(std::size_t count)
    {
        if (m_offset + count > m_bytes.size()) {
            ADD_FAILURE() << "read of " << count << " bytes at " << m_offset << " passes the end ("
                          << m_bytes.size() << ")";
            m_offset = m_bytes.size();
            return Bytes(count);
        }
        const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_offset);
        m_offset += count;
        return Bytes(first, first + static_cast<std::ptrdiff_t>(count));
    }

    // Copying with memcpy allows any offset, since fields need not be aligned for T in the byte
    // vector. T must be trivially copyable, and its layout must match the stored one.
    template <typename T>
    [[nodiscard]] T Read()
    {
        const Bytes bytes = Take(sizeof(T));
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }

    // The terminating null is consumed but left out of the result, so the next read starts at the
    // following field.
    [[nodiscard]] std::wstring Text()
    {
        std::wstring text;
        while (!AtEnd()) {
            const auto c = Read<wchar_t>();
            if (c == L'\0')
                return text;
            text += c;
        }
        ADD_FAILURE() << "text without its terminating null";
        return text;
    }

    // The first word decides the form. 0xFFFF means that the next word is an ordinal, so FFFF 0080
    // gives ordinal 0x80; 0 is an empty name with nothing after it.
    [[nodiscard]] Name ReadName()
    {
        const auto first = Read<WORD>();
        if (first == 0xFFFF)
            return {Read<WORD>(), L""};
        if (first == 0)
            return {0, L""};
        // Any other first word is already the first character of the string, so it is put back in
        // front of the rest.
        return {0, static_cast<wchar_t>(first) + Text()};
    }

private:
    const Bytes& m_bytes;
    std::size_t m_offset = 0;
};

std::wstring IdText(LPCWSTR id)
{
    // An integer id is a small number in a pointer's place and must not be read as a string. The
    // test comes first for that reason, and dialog type 5 becomes "#5".
    if (IS_INTRESOURCE(id))
        return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id));
    return id;
}

using Inventory = std::set<std::tuple<std::wstring, std::wstring, WORD>>;

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR inventory)
{
    // The enumeration's context comes back as a number.
    reinterpret_cast<Inventory*>(inventory)->emplace(IdText(type), IdText(name), language);
    return TRUE;
}

// The three callbacks nest: AddType lists the names of each type, AddName lists the languages of
// each name, and AddLanguage stores the finished triple. The same set pointer is handed down
// through all of them, and returning TRUE keeps each enumeration going.
BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR inventory)
{
    EnumResourceLanguagesW(module, type, name, AddLanguage, inventory);
    return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR inventory)
{
    EnumResourceNamesW(module, type, AddName, inventory);
    return TRUE;
}

// As data only: a 64-bit process cannot run 32-bit code, but may read its resources.
UniqueModule LoadAsData(const std::wstring& path)
{
    UniqueModule module(LoadLibraryExW(path.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    // The empty owner is still returned after the failure is recorded, so callers must test it
    // before they use the module.
    if (!module)
        ADD_FAILURE() << "cannot load " << testing::PrintToString(path) << " (error "
                      << GetLastError() << ")";
    return module;
}

// The bytes of one language version of a resource; a missing one fails the test.
Bytes ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language)
{
    const HRSRC info = FindResourceExW(module, type, name, language);
    if (info == nullptr) {
        ADD_FAILURE() << "no resource " << testing::PrintToString(IdText(type)) << " "
                      << testing::PrintToString(IdText(name));
        return {};
    }
    // A loaded resource is part of the mapped file and is never freed on its own.
    const auto* first = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, info)));
    // The bytes are copied out of the mapped module, so the result stays valid after the module is
    // released.
    return Bytes(first, first + SizeofResource(module, info));
}

// One of the shipped files, loaded as data.
class ShippedFile : public testing::Test {
protected:
    explicit ShippedFile(const wchar_t* path) : m_path(path) {}

    void SetUp() override
    {
        m_module = LoadAsData(m_path);
        ASSERT_TRUE(m_module) << "build the x86 preset before these tests";
    }

    [[nodiscard]] Bytes ResourceBytes(LPCWSTR type, LPCWSTR name, WORD language) const
    {
        // The leading :: is needed because this member hides the free function of the same name,
        // and an unqualified call would look only in the class.
        return ::ResourceBytes(m_module.get(), type, name, language);
    }

    const wchar_t* m_path;
    // Loaded anew for each test and released with the fixture.
    UniqueModule m_module;
};

// The dialog program.
class ShippedProgram : public ShippedFile {
protected:
    ShippedProgram() : ShippedFile(SHIPPED_PROGRAM) {}
};

// The console program.
class ShippedCheckProgram : public ShippedFile {
protected:
    ShippedCheckProgram() : ShippedFile(SHIPPED_CHECK_PROGRAM) {}
};

Inventory ResourcesOf(HMODULE module)
{
    Inventory found;
    EnumResourceTypesW(module, AddType, reinterpret_cast<LONG_PTR>(&found));
    return found;
}

TEST_F(ShippedProgram, CarriesExactlyItsResourcesEachInItsLanguage)
{
    Inventory expected = {
        {L"#5", L"#100", kKorean},  {L"#5", L"#102", kKorean}, {L"#6", L"#7", kKorean},
        {L"#14", L"#128", kKorean}, {L"#16", L"#1", kKorean},  {L"#24", L"#1", kEnglishUs},
    };
    for (int image = 1; image <= 13; ++image)
        expected.emplace(L"#3", L"#" + std::to_wstring(image), kKorean);
    EXPECT_EQ(ResourcesOf(m_module.get()), expected);
}

// A console program shows no window: no templates, strings or icons, only its version block and
// its manifest.
TEST_F(ShippedCheckProgram, CarriesOnlyItsVersionBlockAndManifest)
{
    const Inventory expected = {{L"#16", L"#1", kKorean}, {L"#24", L"#1", kEnglishUs}};
    EXPECT_EQ(ResourcesOf(m_module.get()), expected);
}

struct ExpectedControl {
    const char* name;
    DWORD id;
    ExpectedName windowClass;
    ExpectedName text;
    // Position and size in dialog units, declared in the order in which the template stores them.
    short x, y, cx, cy;
    DWORD style;
};

// The extended template stores a control id as 32 bits, so an id of -1 fills all of them.
constexpr DWORD kNoId = 0xFFFFFFFF;
// Button and Static are among the predefined classes that a template names by ordinal. The list
// view has no such ordinal and is named by string.
constexpr ExpectedName kButton{0x0080, L""};
constexpr ExpectedName kStatic{0x0082, L""};
constexpr ExpectedName kNoName{0, L""};

constexpr ExpectedName Text(const wchar_t* text)
{
    return {0, text};
}

// Controls are compared one after another in stored order, which is also their tab order, so
// reordering them in the resource script fails the test.
const std::vector<ExpectedControl> kMainControls = {
    {"OK", IDOK, kButton, Text(L"확인"), 209, 179, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"Cancel", IDCANCEL, kButton, Text(L"취소"), 263, 179, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {"status list", IDC_STATUS_LIST, Text(L"SysListView32"), kNoName, 7, 7, 306, 164,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT},
};

const std::vector<ExpectedControl> kAboutControls = {
    {"icon", kNoId, kStatic, ExpectedName{IDR_MAINFRAME, L""}, 14, 14, 21, 20,
     WS_CHILD | WS_VISIBLE | SS_ICON},
    {"name and version", kNoId, kStatic, Text(L"KivoWebLauncherManager, 버전 1.0"), 42, 14, 114, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX},
    {"rights notice", kNoId, kStatic, Text(L"Copyright (C) 2018"), 42, 26, 114, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {"OK", IDOK, kButton, Text(L"확인"), 113, 41, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

struct ExpectedDialog {
    const char* name;
    WORD id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const wchar_t* caption;
    // Points at one of the control tables above, whose size is also the expected control count.
    const std::vector<ExpectedControl>* controls;
};

const ExpectedDialog kDialogs[] = {
    {"main dialog", IDD_KIVOWEBLAUNCHERMANAGER_DIALOG, 0x90c800c8, WS_EX_APPWINDOW, 0, 0, 320, 200,
     L"KivoWebLauncherManager", &kMainControls},
    {"About box", IDD_ABOUTBOX, 0x80c800c8, 0, 0, 0, 170, 62, L"KivoWebLauncherManager 정보",
     &kAboutControls},
};

// windres stores a class given by name upper-cased; Windows compares class names without case,
// so the test does too for classes. Ordinals and texts must match exactly.
void ExpectName(const Name& got, const ExpectedName& expected, const char* field, bool anyCase)
{
    // Both parts are compared, since an ordinal comes with empty text and a string with ordinal 0;
    // either check alone would let one form pass for the other.
    EXPECT_EQ(got.ordinal, expected.ordinal) << field;
    EXPECT_EQ(CompareStringOrdinal(got.text.c_str(), -1, expected.text, -1, anyCase), CSTR_EQUAL)
        << field << ": " << testing::PrintToString(got.text) << " is not "
        << testing::PrintToString(std::wstring(expected.text));
}

// Reads the fields strictly in stored order. Each read moves the shared reader on, so dropping
// one, even for a field that is always 0, would shift everything after it.
void ExpectControl(Reader& reader, const ExpectedControl& expected)
{
    SCOPED_TRACE(expected.name);
    // Each control starts on a four-byte boundary, but the strings before it can end on a two-byte
    // one.
    reader.AlignDword();
    EXPECT_EQ(reader.Read<DWORD>(), 0u) << "help id";
    EXPECT_EQ(reader.Read<DWORD>(), 0u) << "extended style";
    EXPECT_EQ(reader.Read<DWORD>(), expected.style) << "style";
    EXPECT_EQ(reader.Read<short>(), expected.x);
    EXPECT_EQ(reader.Read<short>(), expected.y);
    EXPECT_EQ(reader.Read<short>(), expected.cx);
    EXPECT_EQ(reader.Read<short>(), expected.cy);
    EXPECT_EQ(reader.Read<DWORD>(), expected.id) << "id";
    ExpectName(reader.ReadName(), expected.windowClass, "class", true);
    ExpectName(reader.ReadName(), expected.text, "text", false);
    // A zero count means that no data follows. The reader relies on this, as it does not skip
    // creation data before the next control.
    EXPECT_EQ(reader.Read<WORD>(), 0u) << "creation data";
}

TEST_F(ShippedProgram, DialogTemplatesHoldTheirHeadersAndEveryControl)
{
    for (const ExpectedDialog& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        // The bytes stay in a local of their own because the reader only refers to them.
        const Bytes bytes = ResourceBytes(RT_DIALOG, MAKEINTRESOURCEW(dialog.id), kKorean);
        Reader reader(bytes);
        EXPECT_EQ(reader.Read<WORD>(), 1u) << "extended template version";
        EXPECT_EQ(reader.Read<WORD>(), 0xFFFFu) << "extended template signature";
        EXPECT_EQ(reader.Read<DWORD>(), 0u) << "help id";
        EXPECT_EQ(reader.Read<DWORD>(), dialog.exStyle) << "extended style";
        EXPECT_EQ(reader.Read<DWORD>(), dialog.style) << "style";
        // Fatal, because the loop below walks the expected controls: with a different count it
        // would read past the last control or leave some unread.
        ASSERT_EQ(reader.Read<WORD>(), dialog.controls->size()) << "control count";
        EXPECT_EQ(reader.Read<short>(), dialog.x);
        EXPECT_EQ(reader.Read<short>(), dialog.y);
        EXPECT_EQ(reader.Read<short>(), dialog.cx);
        EXPECT_EQ(reader.Read<short>(), dialog.cy);
        // An absent menu and an absent window class each take one zero word, which ReadName
        // returns as an empty name.
        ExpectName(reader.ReadName(), kNoName, "menu", false);
        ExpectName(reader.ReadName(), kNoName, "window class", false);
        EXPECT_EQ(reader.Text(), dialog.caption);
        EXPECT_EQ(reader.Read<WORD>(), 9u) << "point size";
        EXPECT_EQ(reader.Read<WORD>(), 0u) << "weight";
        EXPECT_EQ(reader.Read<BYTE>(), 0u) << "italic";
        EXPECT_EQ(reader.Read<BYTE>(), DEFAULT_CHARSET) << "character set";
        EXPECT_EQ(reader.Text(), L"MS Shell Dlg");
        for (const ExpectedControl& control : *dialog.controls)
            ExpectControl(reader, control);
        reader.AlignDword();
        // Together with the matching count, this shows that every byte of the template has been
        // accounted for.
        EXPECT_TRUE(reader.AtEnd()) << "bytes after the last control";
    }
}

// Id 101 lies in block 101 / 16 + 1 = 7, which covers ids 96 to 111. The other fifteen strings of
// that block must be empty.
TEST_F(ShippedProgram, StringTableHoldsOnlyTheAboutCommandText)
{
    // Strings are stored sixteen to a block; block n + 1 holds ids 16n to 16n + 15.
    const Bytes bytes = ResourceBytes(RT_STRING, MAKEINTRESOURCEW(IDS_ABOUTBOX / 16 + 1), kKorean);
    Reader reader(bytes);
    for (int id = IDS_ABOUTBOX / 16 * 16; id < (IDS_ABOUTBOX / 16 + 1) * 16; ++id) {
        SCOPED_TRACE("string " + std::to_string(id));
        // The length counts characters and no null follows the text. An unused id is just a zero
        // length word, so it still has to be read to reach the next string.
        const std::size_t length = reader.Read<WORD>();
        const Bytes text = reader.Take(length * sizeof(wchar_t));
        const std::wstring got(reinterpret_cast<const wchar_t*>(text.data()), length);
        EXPECT_EQ(got, id == IDS_ABOUTBOX ? L"KivoWebLauncherManager 정보(&A)..." : L"");
    }
    EXPECT_TRUE(reader.AtEnd());
}

// One node of a version block: a key, a text or binary value, and child nodes.
struct VersionNode {
    std::wstring key;
    // 1 for text and 0 for binary, which decides the unit of the value's length.
    WORD type;
    Bytes value;
    std::vector<VersionNode> children;
};

// A node is three words, a key, a value and child nodes of the same form, with padding to four
// bytes after the key and between the parts. The function calls itself for each child and leaves
// the reader on the aligned position after the node.
VersionNode ReadVersionNode(Reader& reader)
{
    const std::size_t end = reader.Offset() + reader.Read<WORD>();
    const std::size_t valueLength = reader.Read<WORD>();
    VersionNode node;
    node.type = reader.Read<WORD>();
    node.key = reader.Text();
    reader.AlignDword();
    // A text value's length counts characters, a binary one's bytes.
    node.value = reader.Take(node.type == 1 ? valueLength * sizeof(wchar_t) : valueLength);
    // Aligning before each comparison steps over the padding between siblings. A node without
    // children is already at or past its end here, so the body never runs.
    for (reader.AlignDword(); reader.Offset() < end; reader.AlignDword())
        node.children.push_back(ReadVersionNode(reader));
    // Final alignment can move the reader up to three bytes past the node's own length, so end + 3
    // is still in order and end + 4 is not.
    EXPECT_LT(reader.Offset(), end + 4)
        << "the children of " << testing::PrintToString(node.key) << " overrun its length";
    return node;
}

// A text value up to its terminating null, which must be there.
std::wstring ValueText(const VersionNode& node)
{
    // Built from the byte count, not up to the first null, so that a missing terminator can be
    // noticed.
    const std::wstring value(reinterpret_cast<const wchar_t*>(node.value.data()),
                             node.value.size() / sizeof(wchar_t));
    EXPECT_NE(value.find(L'\0'), std::wstring::npos)
        << testing::PrintToString(node.key) << " has no terminating null";
    // Without a null, find gives npos and the whole value is returned, so the comparison that
    // follows still has text to show.
    return value.substr(0, value.find(L'\0'));
}

// The version block both programs share: the header's numbers, in Korean, naming the program's own
// file.
void ExpectVersionBlock(const Bytes& bytes, const wchar_t* programFile)
{
    Reader reader(bytes);
    const VersionNode root = ReadVersionNode(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");

    VS_FIXEDFILEINFO fixed{};
    ASSERT_EQ(root.value.size(), sizeof fixed);
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwStrucVersion, 0x00010000u);
    // The numbers and the text both come from version.h; the text must spell the numbers.
    const DWORD versionMS = (KIVO_VERSION_MAJOR << 16) | KIVO_VERSION_MINOR;
    const DWORD versionLS = (KIVO_VERSION_PATCH << 16) | KIVO_VERSION_BUILD;
    const std::wstring versionText =
        std::to_wstring(KIVO_VERSION_MAJOR) + L'.' + std::to_wstring(KIVO_VERSION_MINOR) + L'.' +
        std::to_wstring(KIVO_VERSION_PATCH) + L'.' + std::to_wstring(KIVO_VERSION_BUILD);
    EXPECT_EQ(versionText, L"" KIVO_VERSION_TEXT);
    EXPECT_EQ(fixed.dwFileVersionMS, versionMS);
    EXPECT_EQ(fixed.dwFileVersionLS, versionLS);
    EXPECT_EQ(fixed.dwProductVersionMS, versionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, versionLS);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, 4u);
    EXPECT_EQ(fixed.dwFileType, 1u);
    EXPECT_EQ(fixed.dwFileSubtype, 0u);

    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& stringInfo = root.children[0];
    EXPECT_EQ(stringInfo.key, L"StringFileInfo");
    ASSERT_EQ(stringInfo.children.size(), 1u);
    const VersionNode& table = stringInfo.children[0];
    EXPECT_EQ(table.key, L"041203b5");
    std::vector<std::pair<std::wstring, std::wstring>> fields;
    for (const VersionNode& field : table.children) {
        EXPECT_EQ(field.type, 1u) << testing::PrintToString(field.key) << " is not text";
        fields.emplace_back(field.key, ValueText(field));
    }
    const std::vector<std::pair<std::wstring, std::wstring>> expectedFields = {
        {L"CompanyName", L"" KIVO_COMPANY_NAME},
        {L"FileDescription", L"" KIVO_FILE_DESCRIPTION},
        {L"FileVersion", versionText},
        {L"InternalName", programFile},
        {L"LegalCopyright", L"" KIVO_LEGAL_COPYRIGHT},
        {L"OriginalFilename", programFile},
        {L"ProductName", L"" KIVO_PRODUCT_NAME},
        {L"ProductVersion", versionText},
    };
    EXPECT_EQ(fields, expectedFields);

    const VersionNode& varInfo = root.children[1];
    EXPECT_EQ(varInfo.key, L"VarFileInfo");
    ASSERT_EQ(varInfo.children.size(), 1u);
    EXPECT_EQ(varInfo.children[0].key, L"Translation");
    EXPECT_EQ(varInfo.children[0].type, 0u);
    EXPECT_EQ(varInfo.children[0].value, (Bytes{0x12, 0x04, 0xB5, 0x03}));
}

TEST_F(ShippedProgram, VersionBlockStatesTheHeadersVersionInKorean)
{
    ExpectVersionBlock(ResourceBytes(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), kKorean),
                       L"KivoWebLauncherManager.exe");
}

TEST_F(ShippedCheckProgram, VersionBlockIsTheDialogProgramsNamingItsOwnFile)
{
    ExpectVersionBlock(ResourceBytes(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), kKorean),
                       L"KivoWebLauncherCheck.exe");
}

// The manifests' parts: the request for no elevation, which both programs make, and the common
// controls, which only the dialog program names.
const std::string kManifestStart = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
)xml";
const std::string kCommonControls = R"xml(  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="@" publicKeyToken="6595b64144ccf1df"
                        language="*"/>
    </dependentAssembly>
  </dependency>
)xml";
const std::string kManifestEnd = "</assembly>\n";

std::string ManifestOf(const std::wstring& path)
{
    const UniqueModule module = LoadAsData(path);
    if (!module)
        return {};
    const Bytes bytes = ResourceBytes(module.get(), RT_MANIFEST, MAKEINTRESOURCEW(1), kEnglishUs);
    return std::string(bytes.begin(), bytes.end());
}

// Each build names its own architecture: 64-bit Windows would not start an x64 program whose
// common-controls dependency is for x86 (Wine starts it all the same).
TEST(ProgramManifests, AskForNoElevationAndCommonControlsSixOfTheirOwnArchitecture)
{
    const struct {
        const char* name;
        std::wstring path;
        const char* architecture;
    } programs[] = {
        {"shipped i686 program", SHIPPED_PROGRAM, "x86"},
#ifdef _WIN64
        {"x64 test build", ThisProgramFolder() + L"\\KivoWebLauncherManager.exe", "amd64"},
#endif
    };
    const std::string manifest = kManifestStart + kCommonControls + kManifestEnd;
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        std::string expected = manifest;
        expected.replace(expected.find('@'), 1, program.architecture);
        EXPECT_EQ(ManifestOf(program.path), expected);
    }
}

// Without a manifest Windows would take the console program for an old one and mix the user's
// virtual store into what it reads of Program Files and the registry, so that its rows could differ
// from the dialog's. It makes no window, so it names no common controls.
TEST(ProgramManifests, OfTheConsoleProgramAskForNoElevationAlone)
{
    const struct {
        const char* name;
        std::wstring path;
    } programs[] = {
        {"shipped i686 program", SHIPPED_CHECK_PROGRAM},
#ifdef _WIN64
        {"x64 test build", ThisProgramFolder() + L"\\KivoWebLauncherCheck.exe"},
#endif
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(ManifestOf(program.path), kManifestStart + kManifestEnd);
    }
}

struct ExpectedImage {
    BYTE size; // 0 for 256 pixels, as the icon directory stores it
    WORD bits;
};

// 16, 24, 32 and 48 pixels at 16 colours, 256 colours and true colour, then 256 pixels as PNG.
const ExpectedImage kIconImages[] = {
    {16, 4}, {24, 4},  {32, 4},  {48, 4},  {16, 8},  {24, 8}, {32, 8},
    {48, 8}, {16, 32}, {24, 32}, {32, 32}, {48, 32}, {0, 32},
};

#pragma pack(push, 2)
// Mirrors the entry as stored in the resource, so that Read can copy it whole. The fields add up
// to 14 bytes; without the two-byte packing the DWORD would pad the struct to 16, and each later
// entry would be read from the wrong place.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    // Names the RT_ICON resource that holds the image. An .ico file has a file offset in this
    // place.
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14);

// 33 bytes is the shortest start that can be checked: 8 of signature, then 4 of length, 4 of type,
// 13 of header data and 4 of checksum.
void ExpectPng(const Bytes& image)
{
    static const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(image.size(), 33u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 8), signature);
    // The header chunk: length 13, "IHDR", width and height big-endian, 8 bits, RGBA.
    const Bytes header = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 1, 0, 8, 6};
    // The eighteen bytes compared stop after the colour type. The size bytes 0, 0, 1, 0 are 256 in
    // big-endian order.
    EXPECT_EQ(Bytes(image.begin() + 8, image.begin() + 26), header);
}

void ExpectBitmap(const Bytes& image, int size, WORD bits)
{
    BITMAPINFOHEADER header{};
    ASSERT_GE(image.size(), sizeof header);
    std::memcpy(&header, image.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, size);
    // An icon's bitmap header counts the colour rows and the mask rows together, so a 16-pixel
    // image states a height of 32.
    EXPECT_EQ(header.biHeight, 2 * size) << "colour and mask";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, bits);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // Rows are padded to four bytes; the palette has every entry the depth allows.
    const auto rowBytes = [size](int depth) { return (size * depth + 31) / 32 * 4; };
    // Four bytes for each of 2^bits colours: 64 bytes at 4 bits and 1024 at 8 bits. At 32 bits the
    // pixels hold their own colours and there is no palette.
    const std::size_t palette = bits < 32 ? (std::size_t{4} << bits) : 0;
    // For 16 pixels at 4 bits, a colour row takes 8 bytes and a mask row 4, so the total is 40 +
    // 64 + (8 + 4) * 16 = 296.
    const std::size_t total =
        sizeof header + palette + static_cast<std::size_t>((rowBytes(bits) + rowBytes(1)) * size);
    EXPECT_EQ(image.size(), total);
}

// Lets the platform decode the image into an icon of its own size.
void ExpectDecodes(const Bytes& image, int size)
{
    constexpr DWORD kIconFormat = 0x00030000; // the only format the call accepts
    Bytes copy = image;                       // the call takes a writable buffer
    // Asking for the image's own size keeps the call from scaling, so the width checked at the end
    // is that of the stored image.
    const UniqueIcon icon(CreateIconFromResourceEx(copy.data(), static_cast<DWORD>(copy.size()),
                                                   TRUE, kIconFormat, size, size, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon) << "error " << GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    // GetIconInfo creates both bitmaps for the caller, who has to delete them. The owners do so
    // even if a later check returns early.
    const UniqueBitmap colour(info.hbmColor);
    const UniqueBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    // An icon without a colour bitmap has only the mask, which then holds two images one above the
    // other. Its width is still the icon's, and only the width is checked.
    ASSERT_TRUE(GetObjectW(colour ? colour.get() : mask.get(), sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, size);
}

TEST_F(ShippedProgram, IconGroupHoldsThirteenImagesWithThe256PixelOneAsPng)
{
    const Bytes bytes = ResourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEW(IDR_MAINFRAME), kKorean);
    Reader reader(bytes);
    EXPECT_EQ(reader.Read<WORD>(), 0u) << "reserved";
    EXPECT_EQ(reader.Read<WORD>(), 1u) << "type icon";
    // Fatal, so that the loop below reads exactly as many entries as the group has.
    ASSERT_EQ(reader.Read<WORD>(), std::size(kIconImages));
    for (const ExpectedImage& expected : kIconImages) {
        // A byte cannot hold 256, so the directory writes 0, and the real size is restored here
        // for the image checks.
        const int size = expected.size == 0 ? 256 : expected.size;
        SCOPED_TRACE(std::to_string(size) + " px at " + std::to_string(expected.bits) + " bits");
        const auto entry = reader.Read<GroupIconEntry>();
        EXPECT_EQ(entry.width, expected.size);
        EXPECT_EQ(entry.height, expected.size);
        // Only 16 colours fit this byte as a count; 256 colours and true colour are both stored as
        // 0.
        EXPECT_EQ(entry.colourCount, expected.bits == 4 ? 16 : 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, expected.bits);

        // The image is found through the id in the entry, so this also checks that each entry
        // leads to the image it describes.
        const Bytes image = ResourceBytes(RT_ICON, MAKEINTRESOURCEW(entry.id), kKorean);
        EXPECT_EQ(image.size(), entry.bytes) << "size in the group";
        if (size == 256)
            ExpectPng(image);
        else
            ExpectBitmap(image, size, expected.bits);
        // Runs for both formats, since a header and a length can be right while the platform still
        // rejects the image.
        ExpectDecodes(image, size);
    }
    EXPECT_TRUE(reader.AtEnd());
}

} // namespace
