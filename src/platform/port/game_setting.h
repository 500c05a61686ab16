// The game's own Setting.ini, written from the options screen: the screen size the game picks at its
// next start. Only the file's one value changes; the rest of the player's file stays as it is.
#pragma once
#include <string>

// Writes the screen size (large: 640x480, else 320x240) into Setting.ini in one safe replace, only
// where user_data/ exists, as the port's other files. False with why not.
bool SettingWrite(bool large, std::string* why);
// The file's new text for its old one (empty when there is none): the value after its first "="
// replaced, a line end added where nothing would end it, a new file where the game would find no "=".
std::string SettingText(const std::string& text, bool large);
