// Why the game stopped, in words a player understands.
//
// The platform core remembers the last thing it did with the world outside the game that can explain a
// failure: the data file it last opened (or could not open, and why), or the part of the machine it could
// not set up. When the game ends with a non-zero status, the program's entry asks for one plain line.
// The game never calls these, and its own debug texts stay as they are, for its developers.
#pragma once
#include <cstdint>
#include <string>

enum ReportKind : int32_t {
    REPORT_NONE = 0,         // nothing noted since the start
    REPORT_FILE_OPENED,      // a data file was opened; a failure right after it means the game refused it
    REPORT_FILE_MISSING,     // a data file does not exist
    REPORT_FILE_UNREADABLE,  // a data file exists but cannot be read (detail: why, in the system's words)
    REPORT_WINDOW,           // no window could be made
    REPORT_DISPLAY,          // the display could not be set up
    REPORT_SOUND,            // the sound output could not be set up
    REPORT_MEMORY,           // memory ran out
    // The device's display failed under the running game (detail: what it said): it refused a request,
    // or the connection to it was lost. Kept over every later note, since what the game does while it
    // stops does not explain why it stopped.
    REPORT_DISPLAY_ERROR,
    REPORT_DISPLAY_LOST,
};

// Notes what just happened; only the latest note counts. `path` is the host path of a data file (the
// REPORT_FILE_ kinds, as FileHostPath gives it), `detail` a short reason or nullptr. Called by the file
// readers (files.cpp) at every read of a data file, and where the window, the display, the sound output
// or memory fail (window.cpp, display.cpp, sound.cpp, memory.cpp).
void ReportNote(ReportKind kind, const char* path = nullptr, const char* detail = nullptr);

// velmora --replay, which plays in a copy of the data folder: the folder the report names as the
// game's is `folder`, the player's own, not the copy the game runs in. Empty: the working directory.
void ReportShowFolder(const std::string& folder);

// The display core, each time a new frame reaches the screen: from then on a failure ends a game that
// had started, rather than a start.
void ReportShown();

// The program's entry, once the game has ended with a non-zero status: one line saying what failed,
// the file and the folder (the working directory) it concerns, and what to do about it.
std::string ReportExplain();

// The kind of the latest note (for tests).
ReportKind ReportLastKind();

// Forgets everything: the memory device's reset.
void ReportClear();
