// Message maps looked up directly: which handler a message reaches through a class's map and its
// base's, and which messages reach none.
#include "framework/msgmap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Each handler appends a tag of its own to m_called, so a test can tell which handler ran and
// would also notice a second call or an extra one.
class BaseTarget : public CCmdTarget {
public:
    std::string m_called;

protected:
    void OnBaseCommand() { m_called += "base command;"; }
    void OnShadowedCommand() { m_called += "base shadowed;"; }
    void OnPaint() { m_called += "base paint;"; }

    // The entries and the map are protected so that a derived class can chain its map to this one
    // and name these handlers in its own entries.
    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// DerivedTarget lists command 101 again, while 100 and WM_PAINT appear only here, so those two
// show a lookup that had to climb to this map.
const MessageMapEntry BaseTarget::messageEntries[] = {
    OnCommand<0, 100, &BaseTarget::OnBaseCommand>(),
    OnCommand<0, 101, &BaseTarget::OnShadowedCommand>(),
    OnWmPaint<&BaseTarget::OnPaint>(),
};
const MessageMap BaseTarget::messageMap{&CCmdTarget::messageMap, messageEntries,
                                        std::size(messageEntries)};

class DerivedTarget : public BaseTarget {
protected:
    void OnSysCommand(UINT id, LPARAM lParam)
    {
        m_called += "derived syscommand " + std::to_string(id) + " " + std::to_string(lParam) + ";";
    }
    // The cursor is a made-up number that is only compared and never used as a handle. It shows
    // that a handler's return value reaches the caller as the message result.
    HCURSOR OnQueryDragIcon()
    {
        m_called += "derived drag icon;";
        return reinterpret_cast<HCURSOR>(static_cast<INT_PTR>(0x1234));
    }
    void OnDerivedCommand() { m_called += "derived command;"; }

    static const MessageMapEntry messageEntries[];
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// The entry for 102 asks for BN_DOUBLECLICKED instead of 0, so the id alone is not enough to match
// it.
const MessageMapEntry DerivedTarget::messageEntries[] = {
    OnWmSysCommand<&DerivedTarget::OnSysCommand>(),
    OnWmQueryDragIcon<&DerivedTarget::OnQueryDragIcon>(),
    OnCommand<0, 101, &DerivedTarget::OnDerivedCommand>(),
    // A base handler named through the derived class, as a dialog names CDialog::OnOK.
    OnCommand<BN_DOUBLECLICKED, 102, &DerivedTarget::OnBaseCommand>(),
};
const MessageMap DerivedTarget::messageMap{&BaseTarget::messageMap, messageEntries,
                                           std::size(messageEntries)};

// A class with no entries of its own still reaches its base's.
class EmptyMapTarget : public DerivedTarget {
protected:
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// With no entries and a count of zero, a lookup has to follow the base pointer through
// DerivedTarget and BaseTarget to CCmdTarget.
const MessageMap EmptyMapTarget::messageMap{&DerivedTarget::messageMap, nullptr, 0};

struct RoutingCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool handled;
    const char* called;
    LRESULT result;
};

// WM_COMMAND carries the id in the low word of wParam and the notification code in the high word.
// MAKEWPARAM(0, 100) is therefore id 0 with code 100, which no entry matches. 0xF060 is recorded
// in decimal, as 61536.
const RoutingCase routingCases[] = {
    {"own message entry", WM_SYSCOMMAND, 0xF060, 7, true, "derived syscommand 61536 7;", 0},
    {"own entry's result", WM_QUERYDRAGICON, 0, 0, true, "derived drag icon;", 0x1234},
    {"base's message entry", WM_PAINT, 0, 0, true, "base paint;", 0},
    {"base's command entry", WM_COMMAND, MAKEWPARAM(100, 0), 0, true, "base command;", 0},
    {"own entry before the base's", WM_COMMAND, MAKEWPARAM(101, 0), 0, true, "derived command;", 0},
    {"notification code matches", WM_COMMAND, MAKEWPARAM(102, BN_DOUBLECLICKED), 0, true,
     "base command;", 0},
    {"other notification code", WM_COMMAND, MAKEWPARAM(100, BN_DOUBLECLICKED), 0, false, "", 0},
    {"other command id", WM_COMMAND, MAKEWPARAM(103, 0), 0, false, "", 0},
    {"command id in the high word only", WM_COMMAND, MAKEWPARAM(0, 100), 0, false, "", 0},
    {"message in no map", WM_SETTEXT, 0, 0, false, "", 0},
};

TEST(MessageMapTest, RoutesThroughTheClassAndItsBases)
{
    for (const RoutingCase& row : routingCases) {
        SCOPED_TRACE(row.name);
        EmptyMapTarget target;
        // No row expects -1, so a handled message passes only if the dispatch wrote a result, even
        // where the expected result is 0.
        LRESULT result = -1;
        EXPECT_EQ(target.OnWndMsg(row.message, row.wParam, row.lParam, result), row.handled);
        EXPECT_EQ(target.m_called, row.called);
        if (row.handled) {
            EXPECT_EQ(result, row.result);
        }
    }
}

TEST(MessageMapTest, BaseClassDoesNotSeeItsDerivedEntries)
{
    BaseTarget target;
    LRESULT result = 0;
    EXPECT_FALSE(target.OnWndMsg(WM_SYSCOMMAND, 0xF060, 0, result));
    // The same command 101 that reaches the derived handler in the routing table reaches the
    // base's own handler here, because lookup starts at the object's own map.
    EXPECT_TRUE(target.OnWndMsg(WM_COMMAND, MAKEWPARAM(101, 0), 0, result));
    EXPECT_EQ(target.m_called, "base shadowed;");
}

} // namespace
