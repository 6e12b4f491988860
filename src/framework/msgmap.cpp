#include "framework/msgmap.h"

const MessageMap CCmdTarget::messageMap{nullptr, nullptr, 0};

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam)
{
    for (; map; map = map->base) {
        for (size_t i = 0; i < map->count; ++i) {
            const MessageMapEntry& entry = map->entries[i];
            if (entry.message != message)
                continue;
            if (message != WM_COMMAND ||
                (entry.code == HIWORD(wParam) && entry.id == LOWORD(wParam)))
                return &entry;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), message, wParam);
    if (!entry)
        return false;
    result = entry->call(*this, wParam, lParam);
    return true;
}
