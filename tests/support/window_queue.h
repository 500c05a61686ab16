// The window's message queue as the key-path tests read it: everything waiting, and the game's keys
// among it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace velmora_test {

// Every waiting message, taken from the queue (which also lets the memory device look at its pad).
inline std::vector<WinMessage> Drain() {
    std::vector<WinMessage> out;
    WinMessage msg{};
    while (WinPeekMessage(&msg)) out.push_back(msg);
    return out;
}

// The keys of the key-down messages among them.
inline std::vector<int32_t> KeyDowns(const std::vector<WinMessage>& messages) {
    std::vector<int32_t> keys;
    for (const WinMessage& msg : messages) {
        if (msg.kind == MSG_KEYDOWN) keys.push_back(msg.key);
    }
    return keys;
}

}  // namespace velmora_test
