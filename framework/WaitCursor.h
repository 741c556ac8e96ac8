#pragma once
// The wait cursor over the whole program while long work runs on the user-interface thread, for
// as long as the object lives. Boxes and dialogs that the work opens meanwhile show the normal
// cursor (the prompter sees to that), so the clerk can still answer them.

namespace vlt {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_ = false;
};

} // namespace vlt
