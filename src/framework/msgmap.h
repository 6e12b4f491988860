// Message maps: each class keeps a small static table binding messages to its handlers, chained to
// its base class's table. A class with a map of its own declares
//     static const MessageMapEntry messageEntries[];
//     static const MessageMap messageMap;
//     const MessageMap* GetMessageMap() const override { return &messageMap; }
// and defines the table with the entry kinds below, naming its handlers through its own class
// (&CMyDialog::OnOK, even for a base's handler, so protected ones can be named).
#pragma once

#include <windows.h>

#include <cstddef>

class CCmdTarget;

struct MessageMapEntry {
    UINT message;
    UINT code; // WM_COMMAND only: the notification code (0 for menus, accelerators, BN_CLICKED)
    UINT id;   // WM_COMMAND only: the command or control id
    LRESULT (*call)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
    const MessageMap* base;
    const MessageMapEntry* entries;
    size_t count;
};

// The first entry for the message in the map or, failing that, in its bases' maps.
[[nodiscard]] const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message,
                                                      WPARAM wParam);

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Calls the handler the map chain binds to the message; false when none does.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    static const MessageMap messageMap; // the root: no entries
    virtual const MessageMap* GetMessageMap() const { return &messageMap; }
};

namespace message_map_detail {

template <typename>
struct MemberOf;
template <typename Class, typename Function>
struct MemberOf<Function Class::*> {
    using Type = Class;
};

template <auto Handler>
typename MemberOf<decltype(Handler)>::Type& Target(CCmdTarget& target)
{
    return static_cast<typename MemberOf<decltype(Handler)>::Type&>(target);
}

} // namespace message_map_detail

// void OnSysCommand(UINT id, LPARAM lParam)
template <auto Handler>
constexpr MessageMapEntry OnWmSysCommand()
{
    return {WM_SYSCOMMAND, 0, 0, [](CCmdTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
                (message_map_detail::Target<Handler>(target).*Handler)(static_cast<UINT>(wParam),
                                                                       lParam);
                return 0;
            }};
}

// void OnPaint()
template <auto Handler>
constexpr MessageMapEntry OnWmPaint()
{
    return {WM_PAINT, 0, 0, [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (message_map_detail::Target<Handler>(target).*Handler)();
                return 0;
            }};
}

// HCURSOR OnQueryDragIcon()
template <auto Handler>
constexpr MessageMapEntry OnWmQueryDragIcon()
{
    return {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>(
                    (message_map_detail::Target<Handler>(target).*Handler)());
            }};
}

// void OnCommand(): WM_COMMAND with this notification code from this id. BN_CLICKED is 0, the code
// of menu and accelerator commands, so one entry takes a button's click and a command alike.
template <UINT Code, UINT Id, auto Handler>
constexpr MessageMapEntry OnCommand()
{
    return {WM_COMMAND, Code, Id, [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (message_map_detail::Target<Handler>(target).*Handler)();
                return 0;
            }};
}
