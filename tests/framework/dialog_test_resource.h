// Resources of the dialog framework's test program.
#pragma once

#define IDD_TEST_DIALOG 200
#define IDD_NOT_IN_PROGRAM 299
#define IDC_TEST_LIST 1001
#define IDS_FIRST 300
#define IDS_SECOND 301
#define IDS_NOT_IN_PROGRAM 399
