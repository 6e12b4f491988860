// Resource and command ids shared by the code and the resource scripts.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KIVOWEBLAUNCHERMANAGER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_STATUS_LIST 1001

// The About command in the system menu. System command ids keep their four low bits clear.
#define IDM_ABOUTBOX 0x0010
