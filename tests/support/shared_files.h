// Reading the files that the programs a test starts write: their output, their logs and reports.
#pragma once

#include <string>

// The whole file, opened sharing everything, so that a writer holding it open in any way does not
// stop the read: under Wine a file just moved into place stays open under its new name for a
// moment with delete access, and an open that does not share deletion fails then.
// A file that is not there reads as empty; any other failure is reported to gtest, and the file
// reads as empty.
[[nodiscard]] std::string ReadSharedFile(const std::wstring& path);
