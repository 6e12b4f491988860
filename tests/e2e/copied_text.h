// The text that Ctrl+C copies, taken apart as the tests compare it (support/lines.h), and the
// program's standard output as it holds it.
#pragma once

#include "support/lines.h"

#include <string>

// The program's standard output, UTF-8, as the text holds it.
[[nodiscard]] std::wstring FromUtf8(const std::string& text);
