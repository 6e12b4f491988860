// The main dialog's status list: set up with its columns and rows, then filled by the check
// sequence as each answer is found.
#pragma once

#include "checks/check_sequence.h"
#include "framework/listctrl.h"

// Runs once, while the dialog initialises, and keeps what it found in the report. Rows are only
// ever ticked, never unticked. Ends the program with exit status 1 when the process list cannot be
// read.
void RunCheckSequence(CListCtrl& statusList, CheckReport& report);
