// The contact sheet: every picture the generator makes, through the palette, on one PNG for
// looking at, with mock-ups of the screens they make together.
#pragma once

#include <filesystem>
#include <vector>

#include "files.h"
#include "stages.h"

bool WriteContactSheet(const std::filesystem::path& file, const std::vector<StageSource>& stages, const Bytes& blend);
