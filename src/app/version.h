// The program's version and file name as its version block states them.
// Plain macros, since the resource compiler reads this header too.
#pragma once

#define KIVO_VERSION_NUMBERS 1, 0, 0, 1
#define KIVO_VERSION_TEXT "1.0.0.1"
#define KIVO_PROGRAM_FILE "KivoWebLauncherManager.exe"

// Placeholders: the version block carries no vendor or product data.
#define KIVO_COMPANY_NAME "(company name)"
#define KIVO_FILE_DESCRIPTION "(file description)"
#define KIVO_LEGAL_COPYRIGHT "(copyright notice)"
#define KIVO_PRODUCT_NAME "(product name)"
