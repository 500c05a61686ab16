// The player's choice of scaling, for every device: whole-number scaling on (every game pixel the same
// size, the largest whole multiple of the 320x240 screen that fits) or off (the picture fills the
// largest 4:3 area). Off unless the player turned it on; kept in user_data/scaling.txt.
#pragma once
#include <string>

bool ScalingWhole();
// When a display opens (the core tells the layer): the choice from user_data/scaling.txt in the game's
// folder. A missing, damaged or unreadable file leaves scaling off.
void ScalingLoad();
// Sets the choice for this run only (benchmarks, PortReset). The caller shows the picture again.
void ScalingSet(bool wholeScale);
// F10: switches the choice and keeps it in user_data/scaling.txt where user_data/ exists (it is never
// made; without it the choice lasts the run). The caller shows the picture again.
void ScalingToggle();

// The choice file's content and its reading: "whole" or "fill" and a line end. False for anything else.
std::string ScalingChoiceText(bool wholeScale);
bool ScalingParseChoice(const std::string& text, bool* wholeScale);
