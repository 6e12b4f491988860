// A text taken apart into its lines, as the tests compare what the programs write: the text that
// Ctrl+C copies, the console program's output.
#pragma once

#include "support/window_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of a text that ends each with CR LF, without them; text after the last CR LF and a
// lone CR or LF are reported to gtest.
template <typename Char>
[[nodiscard]] std::vector<std::basic_string<Char>> LinesOf(const std::basic_string<Char>& text)
{
    using Text = std::basic_string<Char>;
    const Char lineEnd[] = {'\r', '\n', 0};
    std::vector<Text> lines;
    size_t at = 0;
    for (size_t end; (end = text.find(lineEnd, at)) != Text::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text after the last CR LF: " << Utf8(text.substr(at));
    for (const Text& line : lines)
        EXPECT_EQ(line.find_first_of(lineEnd), Text::npos) << "a lone CR or LF: " << Utf8(line);
    return lines;
}
