// The program around the game, one piece for every entry: the desktop's and Windows' main (src/main.cpp
// through the SDL device's PlatformMain) and the browser's (src/web_main.cpp through the browser device's PageMain). It reads the
// command line (--help, --version, --replay FILE), makes the folder that holds the game's data the
// working directory, asks the flight recorder for the player's runs, and tells a failure in plain words.
// The entries run the game themselves, between the two calls: the desktop's WinMain, the browser's
// WinMain's steps a turn at a time (platform/entry.h).
#pragma once
#include <string>

// What differs from one entry to another.
struct ProgramFrame {
    // The folder that holds the program, where its data may lie beside it; empty when the system does
    // not say.
    std::string programFolder;
    // Whether the working folder is looked at first (the desktop's); else only the program's folder.
    bool searchWorkingFolder;
    // Said after the version by --version (the SDL version the program runs on).
    std::string versionDetail;
    // The lines of --help's "Environment:" section, the variables the entry and its device read.
    std::string helpEnvironment;
    // Every debug text already reached standard error as it came (VELMORA_DEBUG; the browser's
    // console): a failure's report does not repeat them.
    bool debugEchoed;
    // Shows the player a failure, besides standard error: the plain line, and the text for a message box
    // (the line broken for one, with the game's own last texts).
    void (*tellPlayer)(const std::string& line, const std::string& boxText);
};

// Before the game. False, with the process's exit status in *exitStatus, when the program ends here:
// 0 after --help or --version, 2 for a command line it does not understand or a --replay file that is
// not a script, 1 when the data is nowhere to be found or no copy of it can be made for a replay.
bool ProgramStart(int argc, char** argv, const ProgramFrame& frame, int* exitStatus);

// After the game ended with `status`: a failure told in plain words, the replay's own end. Answers the
// process's exit status.
int ProgramEnd(int status, const ProgramFrame& frame);
