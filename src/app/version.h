// The programs' version as their version block states it (app/version_block.rc).
// Plain macros, since the resource compiler reads this header too.
#pragma once

// The one place the version is written: the version block, the release's file names and its
// read-me all take it from these four numbers (scripts/release.sh reads KIVO_VERSION_TEXT).
#define KIVO_VERSION_MAJOR 1
#define KIVO_VERSION_MINOR 0
#define KIVO_VERSION_PATCH 0
#define KIVO_VERSION_BUILD 1

#define KIVO_STRINGIZE_(x) #x
#define KIVO_STRINGIZE(x) KIVO_STRINGIZE_(x)
#define KIVO_VERSION_NUMBERS                                                                       \
    KIVO_VERSION_MAJOR, KIVO_VERSION_MINOR, KIVO_VERSION_PATCH, KIVO_VERSION_BUILD
#define KIVO_VERSION_TEXT                                                                          \
    KIVO_STRINGIZE(KIVO_VERSION_MAJOR.KIVO_VERSION_MINOR.KIVO_VERSION_PATCH.KIVO_VERSION_BUILD)

// Placeholders: the version block carries no vendor or product data.
#define KIVO_COMPANY_NAME "(company name)"
#define KIVO_FILE_DESCRIPTION "(file description)"
#define KIVO_LEGAL_COPYRIGHT "(copyright notice)"
#define KIVO_PRODUCT_NAME "(product name)"
