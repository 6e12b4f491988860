// The check sequence: sets up the main dialog's status list, asks each probe its question in
// row order, and leaves a tick and a sentence in every row.
#pragma once

#include "framework/listctrl.h"

// Runs once, while the dialog initialises. Rows are only ever ticked, never unticked. When memory
// runs out while a probe builds its texts, the sequence stops there and the rows keep what they
// hold.
void RunCheckSequence(CListCtrl& statusList);
