// Waiting for what a program reports (a message, a picture on the screen, a file, its exit) instead of
// for a length of time. The condition is asked again and again until it holds; the time-out is only a
// safety net, long enough for a sanitizer build on a busy machine, and its failure names what was awaited.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace velmora_test {

// What a healthy run never comes near, even when every core is busy with other work.
constexpr double SAFETY_SECONDS = 120;

// Asks `holds` until it answers true, pausing `pollSeconds` between two questions (a question that
// reads the screen takes longer than that by itself). Fails, naming `what`, once the safety time is up.
inline ::testing::AssertionResult WaitUntil(const std::function<bool()>& holds, const std::string& what,
                                            double safetySeconds = SAFETY_SECONDS, double pollSeconds = 0.01) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(safetySeconds);
    for (;;) {
        if (holds()) {
            return ::testing::AssertionSuccess();
        }
        if (std::chrono::steady_clock::now() >= end) {
            return ::testing::AssertionFailure() << "waited " << safetySeconds << " s in vain for " << what;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
    }
}

}  // namespace velmora_test
