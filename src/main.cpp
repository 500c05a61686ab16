// The game program: the device's entry (command line, data folder, failures in plain words) around the
// shell's WinMain, where everything of the game happens.
#include "platform/entry.h"

int main(int argc, char** argv) { return PlatformMain(argc, argv, WinMain); }
