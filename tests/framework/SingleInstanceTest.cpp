/*
 * Checks that SingleInstanceLock grants a name to one holder at a time: a second lock in the same
 * process is refused, and so is a lock made while a forked child holds it. The child reports its
 * Acquire over a pipe, so the parent tests only while the lock is held. After the child is killed,
 * a new lock acquires.
 */
#include "framework/SingleInstance.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vlt;

TEST(SingleInstance, ASecondHolderIsRefusedAndADeadHolderLeavesNoLock) {
    QTemporaryDir dir;
    qputenv("VELTRANE_LOCK_DIR", dir.path().toUtf8());
    {
        SingleInstanceLock first(QStringLiteral("Veltrane.exe"));
        ASSERT_TRUE(first.Acquire());
        SingleInstanceLock second(QStringLiteral("Veltrane.exe"));
        EXPECT_FALSE(second.Acquire());
    }
    // A holder that is killed outright releases its lock with its death.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        SingleInstanceLock held(QStringLiteral("Veltrane.exe"));
        char ok = held.Acquire() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        // The child holds the lock here until SIGKILL ends it.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    {
        SingleInstanceLock whileHeld(QStringLiteral("Veltrane.exe"));
        EXPECT_FALSE(whileHeld.Acquire());
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    SingleInstanceLock after(QStringLiteral("Veltrane.exe"));
    EXPECT_TRUE(after.Acquire());
    qunsetenv("VELTRANE_LOCK_DIR");
}
