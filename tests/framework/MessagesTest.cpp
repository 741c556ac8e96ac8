/*
 * Tests a message queue: PostMessage returns before the target runs, and test::ProcessPosted later
 * delivers queued messages to OnMessage in posting order. SendMessage runs the target at once and
 * returns its result. Receiver records every message and answers 7. Posts made from another thread
 * are delivered, and a post to a target deleted before delivery is dropped.
 */
#include "framework/Messages.h"
#include "support/TempProgramDir.h"

#include <QObject>
#include <gtest/gtest.h>
#include <thread>

using namespace vlt;

namespace {
class Receiver : public QObject, public MessageTarget {
public:
    LRESULT OnMessage(unsigned m, WPARAM w, LPARAM l) override {
        got.push_back({m, w, l});
        return 7;
    }
    struct Msg {
        unsigned m;
        WPARAM w;
        LPARAM l;
        bool operator==(const Msg&) const = default;
    };
    std::vector<Msg> got;
};
} // namespace

TEST(Messages, PostedMessagesArriveLaterAndInOrder) {
    Receiver r;
    PostMessage(&r, WM_USER + 100, 0, 101);
    PostMessage(&r, WM_USER + 101, 5, -1);
    EXPECT_TRUE(r.got.empty()); // the poster returns before the target acts
    test::ProcessPosted();
    EXPECT_EQ(r.got, (std::vector<Receiver::Msg>{{WM_USER + 100, 0, 101}, {WM_USER + 101, 5, -1}}));
    // The answer 7 shows that SendMessage returns the target's own result, and the third entry
    // arrives without ProcessPosted.
    EXPECT_EQ(SendMessage(&r, WM_USER, 1, 2), 7);
    EXPECT_EQ(r.got.size(), 3u);
}

TEST(Messages, PostingFromAWorkerThreadAndToAWindowThatIsGone) {
    Receiver r;
    std::thread t([&r] { PostMessage(&r, WM_USER + 104, 0, 50); });
    t.join();
    test::ProcessPosted();
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].l, 50);

    auto* gone = new Receiver;
    PostMessage(gone, WM_USER + 103);
    delete gone;
    test::ProcessPosted(); // dropped, no crash
}
