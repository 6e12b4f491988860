// The result of a run of the checks as one JSON object, in ASCII only: every other character is
// written as \uXXXX, so that no code page can garble it.
#pragma once

#include "checks/check_sequence.h"
#include "framework/cstringt.h"

// For a report whose rows were all answered; empty when memory ran out while it was built.
[[nodiscard]] CStringT ReportJson(const CheckReport& report, const wchar_t* program);
