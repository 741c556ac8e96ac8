#pragma once
// How the update dialog stops its worker: the worker passes the gate between two reads of the
// download; the dialog can hold it there while it asks the clerk, and cancel it. Once the worker
// has closed the gate (the download is complete) nothing holds or cancels it any more.

#include <condition_variable>
#include <mutex>

namespace vlt {

class CancelGate {
public:
    // Worker: waits while the gate is held; false once a cancel was confirmed. *waited (when
    // given) tells whether it had to wait.
    bool Pass(bool* waited = nullptr) {
        std::unique_lock lock(mutex_);
        bool held = false;
        while (held_ && !cancelled_) {
            held = true;
            Wait(lock);
        }
        if (waited)
            *waited = held;
        return !cancelled_;
    }

    // Worker: the download is complete, as a last pass. False when a cancel came first.
    bool Close() {
        std::unique_lock lock(mutex_);
        while (held_ && !cancelled_)
            Wait(lock);
        if (cancelled_)
            return false;
        closed_ = true;
        return true;
    }

    // Dialog: holds the worker at its next pass. False when the gate is closed already.
    bool Hold() {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        held_ = true;
        return true;
    }

    // Dialog: lets the worker go on, cancelled or not.
    void Release(bool cancel) {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
            if (cancel && !closed_)
                cancelled_ = true;
        }
        changed_.notify_all();
    }

    void Cancel() { Release(true); }

    // Whether the worker waits at the gate now.
    bool WorkerWaits() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    void Wait(std::unique_lock<std::mutex>& lock) {
        waiting_ = true;
        changed_.wait(lock);
        waiting_ = false;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool cancelled_ = false;
    bool closed_ = false;
    bool waiting_ = false;
};

} // namespace vlt
