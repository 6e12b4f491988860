// The report of a run in which every row was answered and none passed, 2 January 2027 20:30:05
// local time, for the tests of the texts that hand a run's result on; and the companion's lookup
// set to one of its cases.
#pragma once

#include "checks/check_sequence.h"

class AnsweredReport : public CheckReport {
public:
    AnsweredReport() : CheckReport(false)
    {
        checkedAt = {2027, 1, 6, 2, 20, 30, 5, 0};
        for (int row = StartupRow; row <= CompanionRow; ++row)
            sentences[row] = rowTexts[row].failed;
    }

    // What the two registry calls returned and the text read; found passes the row.
    void SetCompanion(LSTATUS keyOpened, LSTATUS valueRead, const wchar_t* directory, bool found)
    {
        companion.keyOpened = keyOpened;
        companion.valueRead = valueRead;
        companion.directory.Assign(directory);
        sentences[CompanionRow] =
            found ? rowTexts[CompanionRow].passed : rowTexts[CompanionRow].failed;
    }
};
