// Owners for the platform's handles, keys and strings: each is released exactly once, by the one
// owner that holds it. The traits say what "empty" is for a kind, so callers never compare a
// snapshot with NULL or close INVALID_HANDLE_VALUE.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

template <typename Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    UniqueResource() = default;
    explicit UniqueResource(Type value) : m_value(value) {}
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    [[nodiscard]] Type get() const { return m_value; }
    explicit operator bool() const { return m_value != Traits::Empty(); }

    // Frees what is held first, so an out-parameter never overwrites a live value.
    [[nodiscard]] Type* put()
    {
        reset();
        return &m_value;
    }

    [[nodiscard]] Type release() { return std::exchange(m_value, Traits::Empty()); }

    void reset(Type value = Traits::Empty())
    {
        const Type old = std::exchange(m_value, value);
        if (old != Traits::Empty())
            Traits::Close(old);
    }

private:
    Type m_value = Traits::Empty();
};

// Tool Help snapshots and file searches both fail with INVALID_HANDLE_VALUE, never NULL.
struct SnapshotHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { FindClose(handle); }
};

struct RegKeyTraits {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

struct BstrTraits {
    using Type = BSTR;
    static Type Empty() { return nullptr; }
    static void Close(Type text) { SysFreeString(text); }
};

struct HookTraits {
    using Type = HHOOK;
    static Type Empty() { return nullptr; }
    static void Close(Type hook) { UnhookWindowsHookEx(hook); }
};

struct GlobalMemoryTraits {
    using Type = HGLOBAL;
    static Type Empty() { return nullptr; }
    static void Close(Type memory) { GlobalFree(memory); }
};

using UniqueSnapshotHandle = UniqueResource<SnapshotHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueRegKey = UniqueResource<RegKeyTraits>;
using UniqueBstr = UniqueResource<BstrTraits>;
using UniqueHook = UniqueResource<HookTraits>;
using UniqueGlobalMemory = UniqueResource<GlobalMemoryTraits>;
