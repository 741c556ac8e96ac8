#pragma once
// Window messages between the program's windows. Posted messages are queued and delivered later,
// on the target's thread, to the target's OnMessage; a message to a window that is gone is dropped.

#include <QObject>
#include <cstdint>

namespace vlt {

using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_KEYDOWN = 0x0100;

// A window that takes messages. Mixed into QObject-derived windows.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
        (void)message;
        (void)wParam;
        (void)lParam;
        return 0;
    }
};

// Queues a message for the target (which must be a MessageTarget). Safe from any thread.
void PostMessage(QObject* target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
// Delivers a message at once, on the calling thread, and gives the target's answer.
LRESULT SendMessage(QObject* target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace vlt
