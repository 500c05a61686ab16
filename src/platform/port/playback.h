// The replay engine (playback.cpp): the game answered from a replay script instead of the devices. The
// replay tool starts it on the memory device; velmora --replay (watch.h) in the real window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/port/script.h"

struct PlaybackSettings {
    bool seedClock;      // the clock's first reading is the script's clock, later readings run on from it
    bool closeAtEnd;     // Escape is sent after the script's last frame
    bool checkPictures;  // the recording's noted pictures are checked; the first that differs ends it
};

// Starts feeding the game from the script: the key-downs that stand before frame 1 are posted now.
void PlaybackStart(const ReplayScript& script, const PlaybackSettings& settings);
void PlaybackStop();
// Between PlaybackStart and PlaybackStop.
bool Playing();

// What the layer asks while playing: the clock reading the game gets, KeyIsDown's and JoyRead's answers,
// and whether a key-down from the keyboard is taken away from the game (all but Escape; Space pauses
// the playback).
uint32_t PlaybackClock(uint32_t now);
bool PlaybackKey(KeyCode key);
bool PlaybackJoystick(int index, JoyReading* out);
bool PlaybackTakesKey(KeyCode key, bool repeat);

// A frame ended (frames.cpp says when): the next frame's input, and the key-downs that stand before it.
void PlaybackFrameEnd();

struct PlaybackOutcome {
    uint64_t framesPlayed;  // frames ended so far
    uint64_t totalFrames;   // frames the script covers
    bool ended;             // the script was played to its end, or left at a picture that differed
    uint64_t differsAt;     // the frame whose picture differed from the recording; 0 when none did
    size_t checked;         // noted pictures that were the same
};
PlaybackOutcome PlaybackResult();
