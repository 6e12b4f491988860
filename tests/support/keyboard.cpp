#include "support/keyboard.h"

#include "support/test_handles.h"
#include "support/waits.h"

namespace {

INPUT KeyInput(WORD key, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    return input;
}

// Keeps a thread of another process from running while it lives. SuspendThread returns before the
// thread has stopped; GetThreadContext returns only once it has.
class HeldThread {
public:
    explicit HeldThread(DWORD threadId)
        : m_thread(OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, threadId))
    {
        if (!m_thread || SuspendThread(m_thread.get()) == static_cast<DWORD>(-1))
            return;
        m_held = true;
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(m_thread.get(), &context);
    }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;
    HeldThread(HeldThread&&) = delete;
    HeldThread& operator=(HeldThread&&) = delete;
    ~HeldThread()
    {
        if (m_held)
            ResumeThread(m_thread.get());
    }

private:
    UniqueKernelHandle m_thread;
    bool m_held = false;
};

// The thread of the foreground window, the one the keys go to, when it is another process's; 0
// otherwise.
DWORD ForeignForegroundThread()
{
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(GetForegroundWindow(), &processId);
    return processId != 0 && processId != GetCurrentProcessId() ? threadId : 0;
}

} // namespace

bool ComeToFront(HWND window)
{
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
}

void PressKey(WORD key, const std::vector<WORD>& held)
{
    std::vector<INPUT> inputs;
    inputs.reserve(2 * held.size() + 2);
    for (const WORD modifier : held)
        inputs.push_back(KeyInput(modifier, 0));
    inputs.push_back(KeyInput(key, 0));
    inputs.push_back(KeyInput(key, KEYEVENTF_KEYUP));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        inputs.push_back(KeyInput(*modifier, KEYEVENTF_KEYUP));
    // Wine queues these one at a time. Between two of them the thread that takes the keys may
    // handle an X crossing or focus event of its window (the window's first showing brings both),
    // and Wine then sets every key to the X server's state, in which none of these is down: a
    // modifier let go of that way would be missing from the key. So the receiving thread, when it
    // is another process's, is held still until all of them are queued; each is queued with the
    // modifiers down at that moment.
    const DWORD receiver = held.empty() ? 0 : ForeignForegroundThread();
    const HeldThread still(receiver);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
