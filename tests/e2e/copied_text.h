// The text that Ctrl+C copies, taken apart as the tests compare it: its lines, and a row's line as
// the program's list shows the row.
#pragma once

#include "support/window_reader.h"

#include <string>
#include <vector>

// The lines of the text, each with the CR LF that ends it; a text that does not end so is
// reported to gtest.
[[nodiscard]] std::vector<std::wstring> CopiedLines(const std::wstring& text);

// The line of a row that the program shows as it found it: ticked is passed ("O"), unticked not
// ("X"); a row without a sentence was never answered ("미확인", and nothing after it).
[[nodiscard]] std::wstring RowLine(const ListRow& row);

// The program's standard output, UTF-8, as the text holds it.
[[nodiscard]] std::wstring FromUtf8(const std::string& text);
