// The entry points of the fuzz targets, one per reader of an outside file. The fuzzers call them with
// libFuzzer's inputs; an ordinary test feeds them every committed seed and crash input, so regressions stay
// caught in the normal build too.
#pragma once
#include <cstddef>
#include <cstdint>

// Each answers 1 when the reader accepted the input, 0 when it rejected it.
int FuzzBitmap(const uint8_t* data, size_t size);
int FuzzWave(const uint8_t* data, size_t size);
int FuzzStage(const uint8_t* data, size_t size);
int FuzzSetting(const uint8_t* data, size_t size);
int FuzzScript(const uint8_t* data, size_t size);
