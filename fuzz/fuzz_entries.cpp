#include "fuzz_entries.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/headless/headless.h"
#include "platform/port/script.h"
#include "platform/sound.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

std::span<const uint8_t> FreshInput(const uint8_t* data, size_t size) {
    // The memory device keeps every debug text and sound call for the tests; over millions of runs that
    // record would grow without end, so each run starts it afresh.
    HeadlessReset();
    return std::span<const uint8_t>(data, size);
}

// The reader takes channels, rate and sample size as the file gives them; the sound device decides
// whether it can play them. A buffer it makes is filled, played and mixed for a moment, as the game's
// sounds are.
void PlayThroughTheDevice(const WaveData& wave) {
    static SndDevice* device = SndCreateDevice();
    SndBuffer* buffer = SndCreateBuffer(device, wave.format, wave.size);
    if (buffer == nullptr) {
        return;
    }
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (SndLock(buffer, &bytes, &length)) {
        std::memcpy(bytes, wave.samples, std::min(length, wave.size));
        SndUnlock(buffer);
    }
    SndPlay(buffer, true);
    int16_t out[2 * 256];
    HeadlessMixAudio(out, 256, 22050);
    SndReleaseBuffer(buffer);
}

}  // namespace

int FuzzBitmap(const uint8_t* data, size_t size) {
    BmpImage image;
    if (BmpDecode(FreshInput(data, size), &image)) {
        // A decoded picture must describe exactly the rows it holds.
        if (image.width <= 0 || image.height <= 0 || image.stride < image.width ||
            image.bits.size() != size_t(image.stride) * size_t(image.height)) {
            __builtin_trap();
        }
        return 1;
    }
    return 0;
}

int FuzzWave(const uint8_t* data, size_t size) {
    WaveData wave = {};
    if (LoadWaveBytes(FreshInput(data, size), &wave)) {
        if (wave.size > size || (wave.size > 0 && wave.samples == nullptr)) {
            __builtin_trap();
        }
        // Touch every sample so a short block shows up under the address sanitizer.
        volatile uint32_t sum = 0;
        for (uint32_t i = 0; i < wave.size; ++i) {
            sum = sum + wave.samples[i];
        }
        PlayThroughTheDevice(wave);
        FreeWaveData(&wave);
        return 1;
    }
    return 0;
}

int FuzzStage(const uint8_t* data, size_t size) {
    StageMapRecord map = {};
    const bool accepted = LoadMapBytes(&map, FreshInput(data, size));
    if (accepted) {
        // Every accepted grid must be safe to walk with the game's wrapping masks.
        for (int32_t row = 0; row < map.height; ++row) {
            for (int32_t col = 0; col < map.width; ++col) {
                if (map.rows[row][col] > 15) {
                    __builtin_trap();
                }
            }
        }
    }
    FreeMapData(&map);
    return accepted ? 1 : 0;
}

int FuzzSetting(const uint8_t* data, size_t size) {
    int32_t value = 0;
    return ParseSetting(FreshInput(data, size), &value) ? 1 : 0;
}

int FuzzScript(const uint8_t* data, size_t size) {
    ReplayScript script;
    std::string error;
    const std::span<const uint8_t> input = FreshInput(data, size);
    if (!ParseScript(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), &script, &error)) {
        // A refusal names its line in printable words and leaves nothing behind.
        if (error.rfind("line ", 0) != 0 || script.totalFrames != 0 || !script.spans.empty() ||
            !script.presses.empty() || !script.checks.empty()) {
            __builtin_trap();
        }
        for (const char c : error) {
            if (c < 0x20 || c > 0x7E) __builtin_trap();
        }
        return 0;
    }
    // The counted lines follow each other without a gap, and every frame's input comes from the line
    // that covers it.
    uint64_t next = 1;
    for (const ScriptSpan& span : script.spans) {
        if (span.firstFrame != next || span.count == 0) __builtin_trap();
        const ScriptInput first = ScriptInputAt(script, span.firstFrame);
        const ScriptInput last = ScriptInputAt(script, span.firstFrame + span.count - 1);
        if (first.keys != span.keys || last.keys != span.keys || last.joystick != span.joystick) __builtin_trap();
        next += span.count;
    }
    if (next != script.totalFrames + 1 || ScriptInputAt(script, next).keys != 0) __builtin_trap();
    for (const ScriptPress& press : script.presses) {
        if (press.beforeFrame == 0 || press.beforeFrame > script.totalFrames + 1) __builtin_trap();
    }
    if (script.spans.size() + script.presses.size() + script.checks.size() > SCRIPT_MAX_INSTRUCTIONS) {
        __builtin_trap();
    }
    // Put in order for a player that checks them: every noted frame once, each one a replay checks, or
    // a refusal that names its line.
    const size_t notes = script.checks.size();
    if (ScriptOrderChecks(&script, &error)) {
        for (size_t i = 0; i < notes; ++i) {
            const uint64_t frame = script.checks[i].frame;
            if (frame == 0 || frame >= script.totalFrames || (i > 0 && script.checks[i - 1].frame >= frame)) {
                __builtin_trap();
            }
        }
    } else if (error.rfind("line ", 0) != 0) {
        __builtin_trap();
    }
    if (script.checks.size() != notes) __builtin_trap();
    return 1;
}
