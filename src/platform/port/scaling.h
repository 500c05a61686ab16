// The player's choice of scaling, for every device: whole-number scaling on (every game pixel the same
// size, the largest whole multiple of the 320x240 screen that fits) or off (the picture fills the
// largest 4:3 area). Off unless the player turned it on (F10, the options screen); kept among the
// player's options (options.h).
#pragma once
#include <string>

bool ScalingWhole();
// Sets the choice (the options, benchmarks, PortReset). The caller shows the picture again.
void ScalingSet(bool wholeScale);

// The older choice file (user_data/scaling.txt, which the options read once) read: "whole" or "fill"
// and a line end. False for anything else.
bool ScalingParseChoice(const std::string& text, bool* wholeScale);
