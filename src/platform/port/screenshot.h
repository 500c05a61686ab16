// F12's screenshot of the shown picture (screenshot.cpp says where it goes).
#pragma once
#include <string>

// True and the file's name (its path in the data folder, or the name the device offered it under) when
// it was saved or handed over; otherwise false, with the reason told on standard error.
bool ScreenshotSave(std::string* savedPath);
