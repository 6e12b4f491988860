#include "framework/cstringt.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringTTest, FormatTakesWideStringsForPercentS)
{
    CStringT path;
    path.Format(L"%s\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe", L"C:\\Program Files");
    EXPECT_EQ(path, L"C:\\Program Files\\Tolvek\\KivoWebLauncher\\KivoWebLauncher.exe");
    EXPECT_EQ(path.GetLength(), 59);
}

TEST(CStringTTest, FormatKeepsTextsLongerThanAnyFixedBuffer)
{
    const std::wstring longText(5000, L'x');
    CStringT formatted;
    formatted.Format(L"[%s]", longText.c_str());
    EXPECT_EQ(formatted.GetLength(), 5002);
}

TEST(CStringTTest, FormatReplacesEarlierText)
{
    CStringT text(L"old");
    text.Format(L"%s", L"");
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CStringTTest, ConcatenationAndComparison)
{
    const CStringT head(L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\");
    const CStringT key = head + L"VUSK-exe\\bin";
    EXPECT_EQ(key, L"SOFTWARE\\Tolvek\\Kivo Family\\Namespace\\VUSK-exe\\bin");
    EXPECT_NE(key, head);
    EXPECT_NE(CStringT(L"a"), L"A");
}

TEST(CStringTTest, NullAndCountedConstruction)
{
    EXPECT_TRUE(CStringT(nullptr).IsEmpty());
    const wchar_t withZero[] = {L'a', L'\0', L'b'};
    EXPECT_EQ(CStringT(withZero, 1), L"a");
}

} // namespace

namespace {

TEST(CStringTTest, CopiesAreIndependent)
{
    CStringT original(L"C:\\Program Files");
    CStringT copy = original;
    original += L"\\Tolvek";
    EXPECT_EQ(copy, L"C:\\Program Files");
    copy = original;
    EXPECT_EQ(copy, original);
    CStringT moved = std::move(copy);
    EXPECT_EQ(moved, L"C:\\Program Files\\Tolvek");
}

TEST(CStringTTest, FormatMayReadItsOwnText)
{
    CStringT text(L"Tolvek");
    text.Format(L"%s\\%s", static_cast<const wchar_t*>(text), L"KivoWebLauncher");
    EXPECT_EQ(text, L"Tolvek\\KivoWebLauncher");
}

} // namespace
