// A virtual X server of a known size for one test program: started before its first test, stopped after
// its last. The tests never touch the developer's desktop and may run side by side. With
// VELMORA_TEST_WINDOW_MANAGER set to a window manager's command, that manager runs on the server too,
// as on a player's desktop; otherwise the server is bare.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "support/wait_until.h"

class PrivateXServer : public ::testing::Environment {
public:
    explicit PrivateXServer(std::string screen) : screen_(std::move(screen)) {}

    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            // The server picks a free display number itself and writes it to the pipe when ready. It must
            // not reset when its last client leaves (the default): a test that closes SDL and opens it again
            // at once, or a window manager starting just as a probe disconnects, would find no server.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, int(velmora_test::SAFETY_SECONDS * 1000)) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "could not start Xvfb (is the xvfb package installed?)";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        if (const char* manager = std::getenv("VELMORA_TEST_WINDOW_MANAGER"); manager != nullptr && *manager != 0) {
            StartWindowManager(manager);
        }
    }

    void TearDown() override {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            waitpid(manager_, nullptr, 0);
            manager_ = -1;
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    void StartWindowManager(const char* command) {
        manager_ = fork();
        ASSERT_GE(manager_, 0);
        if (manager_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp(command, command, static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it has named its check window on the root window, as managers of today do.
        bool ended = false;
        const ::testing::AssertionResult ready = velmora_test::WaitUntil(
            [&] {
                ended = waitpid(manager_, nullptr, WNOHANG) == manager_;
                return ended ||
                       std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
            },
            std::string("the window manager ") + command + " to name its check window");
        if (ended) {
            manager_ = -1;
        }
        ASSERT_TRUE(ready && !ended) << "the window manager " << command
                                     << " did not start (is its package installed?) " << ready.message();
    }

    std::string screen_;  // WIDTHxHEIGHTxDEPTH
    pid_t pid_ = -1;
    pid_t manager_ = -1;
};
