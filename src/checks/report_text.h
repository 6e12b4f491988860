// The text that hands a run's result on, as the dialog copies it and the console program prints
// it: a line each, with CR LF after it, for the program and the file version its version block
// holds, the Windows it ran on, when the checks ran, each row, and the firewall probe's line. A
// row's line is its label, a mark, its sentence and what its check looked at, separated by TABs,
// so that pasted into a spreadsheet the rows fall into four columns: "O" where the row passed, "X"
// where it did not, and "미확인" with nothing after it for a row never answered.
#pragma once

#include "checks/check_sequence.h"
#include "framework/cstringt.h"

// Empty when memory ran out while it was built.
[[nodiscard]] CStringT ReportText(const CheckReport& report, const wchar_t* program);
