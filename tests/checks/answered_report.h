// The report of a run in which every row was answered and none passed, 2 January 2027 20:30:05
// local time, for the tests of the texts that hand a run's result on; and the companion's lookup
// set to one of its cases.
#pragma once

#include "checks/check_sequence.h"
#include "checks/companion_cases.h"

class AnsweredReport : public CheckReport {
public:
    AnsweredReport() : CheckReport(LineEcho::None)
    {
        checkedAt = {2027, 1, 6, 2, 20, 30, 5, 0};
        for (int row = StartupRow; row <= CompanionRow; ++row)
            sentences[row] = rowTexts[row].failed;
    }

    void SetCompanion(const CompanionInput& input)
    {
        companion.keyOpenStatus = input.keyOpenStatus;
        companion.valueReadStatus = input.valueReadStatus;
        companion.directory.Assign(input.directory.c_str(),
                                   static_cast<int>(input.directory.size()));
        sentences[CompanionRow] =
            input.found ? rowTexts[CompanionRow].passed : rowTexts[CompanionRow].failed;
    }
};
