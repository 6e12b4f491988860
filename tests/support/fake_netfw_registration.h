// The test firewall server as the tests use it: registered in the prefix for the firewall
// manager's class for the life of a scope, and the record it keeps of what it was asked.
#pragma once

#include "framework/unique_resource.h"
#include "support/fake_netfw/fake_netfw.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Makes fake_netfw.dll beside the test programs the in-process server of the firewall manager's
// class, and puts back the registration it found (Wine's own) exactly as it was when it ends. A
// registration of the test server that a killed run left behind is first replaced by Wine's own.
class FakeNetFwRegistration {
public:
    FakeNetFwRegistration();
    ~FakeNetFwRegistration();
    FakeNetFwRegistration(const FakeNetFwRegistration&) = delete;
    FakeNetFwRegistration& operator=(const FakeNetFwRegistration&) = delete;

private:
    struct SavedValue {
        bool existed = false;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    static SavedValue Save(HKEY key, const wchar_t* name);
    static void Restore(HKEY key, const wchar_t* name, const SavedValue& saved);

    UniqueRegKey m_key;
    bool m_keyCreated = false;
    SavedValue m_server;
    SavedValue m_threadingModel;
};

// What the server has recorded in this process so far; all zero while it has not been loaded.
[[nodiscard]] FakeNetFwRecord ReadFakeNetFwRecord();

// The events recorded from event `from` on.
[[nodiscard]] std::vector<FakeNetFwEvent> EventsSince(const FakeNetFwRecord& record, LONG from);

// The reference events among the lines of the server's log, in order.
[[nodiscard]] std::vector<FakeNetFwEvent> EventsOfLog(const std::vector<std::string>& lines);

// Whether a run that obtained the first `obtained` objects of the chain (manager, policy, profile,
// collection, application) released each exactly as often as it was handed one, and gave up its
// last reference to each in the order the probe's owners fix: the policy, then the manager, at the
// end of the profile step; the application, then the collection, at the end of the authorisation
// step; the profile last, by the check sequence.
[[nodiscard]] testing::AssertionResult
ReleasedOnceEachInOrder(const std::vector<FakeNetFwEvent>& events, int obtained);
