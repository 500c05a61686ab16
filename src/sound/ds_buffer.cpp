// One sound buffer filled from a WAV file, and duplicates that share its samples.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "sound/sound.h"

void DSTraceFile(const char* format, const char* fileName) {
    char text[256];
    std::snprintf(text, sizeof text, format, fileName != nullptr ? fileName : "");
    DebugTrace(text);
}

bool DSCreateBufferFromFile(SndBuffer** slot, const char* fileName) {
    // Having no device counts as success and leaves *slot as it was, so true does not prove that a
    // buffer exists.
    if (DSObject == nullptr) {
        return true;
    }
    WaveData wave = {};
    if (!LoadWaveFile(fileName, &wave)) {
        DSTraceFile("%s読み込み失敗！", fileName);
        return false;
    }
    SndBuffer* buffer = SndCreateBuffer(DSObject, wave.format, wave.size);
    if (buffer == nullptr) {
        DSTraceFile("%s生成失敗！", fileName);
        FreeWaveData(&wave);
        return false;
    }
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!SndLock(buffer, &bytes, &length)) {
        // A buffer that cannot be filled would only play silence: give it up.
        DSTraceFile("%s生成失敗！", fileName);
        // *slot has not been written yet, so the caller never sees the buffer released here.
        SndReleaseBuffer(buffer);
        FreeWaveData(&wave);
        return false;
    }
    // The smaller size bounds the copy: 1000 bytes locked and 1200 loaded copy 1000.
    const uint32_t copied = std::min(length, wave.size);
    // With no data the samples may be nullptr, which memcpy must not be given even for zero bytes.
    if (copied != 0) {
        std::memcpy(bytes, wave.samples, copied);
    }
    SndUnlock(buffer);
    FreeWaveData(&wave);
    *slot = buffer;
    return true;
}

bool DSDuplicateBuffer(SndBuffer** slot, SndBuffer* source) {
    if (DSObject == nullptr) {
        return true;
    }
    *slot = SndDuplicate(DSObject, source);
    // A failed duplicate leaves nullptr in *slot, which AbandonGroup skips.
    return *slot != nullptr;
}
