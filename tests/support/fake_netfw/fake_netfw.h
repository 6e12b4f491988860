// The test firewall server (fake_netfw.dll) as its users see it: the variables that steer it and
// the record it keeps of what was asked of it.
#pragma once

#include <windows.h>

// Read when the manager is created, so each creation can answer differently. The modes:
//   enabled       listed, get_Enabled gives VARIANT_TRUE (-1)
//   enabled-one   listed, get_Enabled gives 1
//   disabled      listed, get_Enabled gives VARIANT_FALSE
//   not-listed    Item fails with 0x80070002, as Windows does for a path it does not hold
//   fail-create                    creation fails with 0x800401f0
//   fail-local-policy              get_LocalPolicy fails with 0x800706d9
//   fail-current-profile           get_CurrentProfile fails with 0x800706ba
//   fail-authorized-applications   get_AuthorizedApplications fails with 0x8000ffff
//   fail-enabled                   get_Enabled fails with 0x800706be
//   null-local-policy              get_LocalPolicy answers S_OK and hands back no policy
//   null-current-profile           get_CurrentProfile answers S_OK and hands back no profile
//   null-authorized-applications   get_AuthorizedApplications answers S_OK and hands back nothing
//   null-item                      Item answers S_OK and hands back no application
// Creation fails with 0x800700cb when the variable is missing and 0x80070057 when it names no mode,
// so a test never mistakes a forgotten setting for an answer.
inline constexpr wchar_t kFakeNetFwModeVariable[] = L"FAKE_NETFW_MODE";

// When set, names a file to which the server appends one UTF-8 line per event, for tests that run
// the program as a separate process:
//   "create thread=<id> sta=<0|1>"   each manager creation, by the thread that asked for it
//   "item <path>"                    each call of Item
//   "addref <object>", "release <object>"   each AddRef and Release of an object of the chain,
//                                    named as in kFakeNetFwObjectNames
inline constexpr wchar_t kFakeNetFwLogVariable[] = L"FAKE_NETFW_LOG";

// The objects of the chain, in the order the probe obtains them.
enum FakeNetFwObject {
    kFakeManager,
    kFakePolicy,
    kFakeProfile,
    kFakeApplications,
    kFakeApplication,
    kFakeObjectCount
};

inline constexpr const char* kFakeNetFwObjectNames[kFakeObjectCount] = {
    "manager", "policy", "profile", "applications", "application"};

// Running totals since the server was loaded into the process.
struct FakeNetFwReferences {
    LONG handedOut; // through out-parameters, QueryInterface and AddRef
    LONG released;
};

// One AddRef or Release, in the order they came.
struct FakeNetFwEvent {
    FakeNetFwObject object;
    BOOL release;
};

struct FakeNetFwRecord {
    FakeNetFwReferences references[kFakeObjectCount];
    // The first events since the server was loaded; eventCount goes on counting past them.
    FakeNetFwEvent events[512];
    LONG eventCount;
    DWORD creatingThread;   // of the last manager creation
    BOOL createdInSta;      // whether that thread was in a single-threaded apartment
    wchar_t itemPath[1024]; // the last path given to Item, cut to fit
};

// Exported by the server: copies its record.
inline constexpr char kGetFakeNetFwRecordExport[] = "GetFakeNetFwRecord";
using GetFakeNetFwRecordProc = void (*)(FakeNetFwRecord* record);
