// The memory device's state, shared by its files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

struct HeadlessState {
    // Display.
    bool offer320x240 = true;
    bool offer640x480 = true;
    uint32_t refreshHz = 60;
    bool refreshReadable = true;
    // Faults: the check number (counted per point, or over all points) that fails; 0 for none.
    int failAt[FAULT_COUNT] = {};
    bool failAlways[FAULT_COUNT] = {};
    int checks[FAULT_COUNT] = {};
    int failAnyAt = 0;
    int totalChecks = 0;
    // Clock and input.
    uint32_t clock = 0;
    bool keys[KEY_OTHER + 1] = {};
    bool joystickPresent = false;
    JoyReading joystick = {32768, 32768, 0};
    int cursorCount = 0;
    // Records.
    std::string windowTitle;
    std::vector<HeadlessMessageBox> messageBoxes;
    std::vector<std::string> debugLines;
    bool echoDebug = false;
    std::vector<HeadlessSoundCall> soundCalls;
    HeadlessFrame frame = {};
    // Hooks.
    void (*frameHook)(void*) = nullptr;
    void* frameContext = nullptr;
    void (*idleHook)(void*) = nullptr;
    void* idleContext = nullptr;
    void (*fileHook)(const char*, void*) = nullptr;
    void* fileContext = nullptr;
};

extern HeadlessState Headless;

// Installs the record of sound calls in the core (at start and at every reset).
void HeadlessInstallSoundRecord();
