// The text that Ctrl+C copies, taken apart as the tests compare it.
#pragma once

#include "support/window_reader.h"

#include <string>
#include <vector>

// The lines of the text, each with the CR LF that ends it; a text that does not end so is
// reported to gtest.
[[nodiscard]] std::vector<std::wstring> CopiedLines(const std::wstring& text);

// The program's standard output, UTF-8, as the text holds it.
[[nodiscard]] std::wstring FromUtf8(const std::string& text);
