// F12's screenshot of the shown picture (screenshot.cpp says where it goes).
#pragma once
#include <string>

// True and the file's name (its path in the data folder, or the name the device offered it under) when
// it was saved or handed over; otherwise false, with the reason told on standard error.
bool ScreenshotSave(std::string* savedPath);

// velmora --replay, which plays in a copy of the data folder (watch.cpp): the shots go to `folder`, the
// player's own data folder, as they would in play; empty again at its end: the working folder.
void ScreenshotSetHome(const std::string& folder);
