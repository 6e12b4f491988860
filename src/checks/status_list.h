// The check sequence: sets up the main dialog's status list, asks each probe its question in
// row order, and leaves a tick and a sentence in every row.
#pragma once

#include "framework/listctrl.h"

// Runs once, while the dialog initialises. Rows are only ever ticked, never unticked.
void RunCheckSequence(CListCtrl& statusList);
