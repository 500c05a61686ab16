// The sound device and its static buffers: creation, duplicates that share samples, play, stop,
// position, volume and pan. The samples are mixed in software by the mixer.
#include "platform/sound.h"

#include <algorithm>

#include "platform/core_internal.h"
#include "platform/device.h"
#include "platform/report.h"
#include "platform/sound_internal.h"

namespace {

// Null means no hook is installed, and Record then does nothing.
SndCallHook CallHook = nullptr;

// The largest static buffer the sound device takes.
constexpr uint32_t SND_MAX_BUFFER_BYTES = 0x0FFFFFFF;
constexpr uint32_t SND_MIN_RATE = 1000;
constexpr uint32_t SND_MAX_RATE = 192000;

// Callers reach this after releasing the audio lock, so a hook never runs with that lock held by
// the call it reports.
void Record(SndCallOp op, SndBuffer* buffer, int32_t value) {
    if (CallHook != nullptr) CallHook(op, buffer, value);
}

// The block align must match the other fields: 16-bit stereo needs 2 * (16 / 8) = 4. That also
// keeps it above zero, which the frame divisions in NewBuffer and SndSetPosition rely on.
// avgBytesPerSec and extraSize are not checked.
bool Playable(const SndFormat& f) {
    if (f.formatTag != 1) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < SND_MIN_RATE || f.samplesPerSec > SND_MAX_RATE) return false;
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

// Shared by SndCreateBuffer and SndDuplicate. Value initialization leaves the buffer stopped at
// frame 0 with volume and pan 0. Linking comes last, so the mixer never meets a half-filled
// buffer.
SndBuffer* NewBuffer(SndDevice* dev, const SndFormat& format, std::shared_ptr<SndSamples> samples) {
    SndBuffer* buffer = new SndBuffer{};
    buffer->dev = dev;
    buffer->format = format;
    buffer->samples = std::move(samples);
    buffer->data = buffer->samples->bytes.data();
    buffer->frameBytes = format.blockAlign;
    // A trailing partial frame is dropped: 10 bytes with a block align of 4 give 2 frames.
    buffer->frames = uint32_t(buffer->samples->bytes.size() / format.blockAlign);
    MixerGains(0, 0, &buffer->gainLeft, &buffer->gainRight);
    DevAudioLock();
    MixerLink(buffer);
    DevAudioUnlock();
    return buffer;
}

bool IsSampleBuffer(const SndBuffer* buffer) { return buffer != nullptr && !buffer->primary; }

// A buffer's volume and pan (both in range) with the gains the mixer reads from them, set under the audio
// lock so the mixer never sees one without the other.
void SetLevels(SndBuffer* buffer, int32_t volume, int32_t pan) {
    // The gains are worked out before the lock is taken, so the audio thread waits only for the
    // four stores.
    float left, right;
    MixerGains(volume, pan, &left, &right);
    DevAudioLock();
    buffer->volume = volume;
    buffer->pan = pan;
    buffer->gainLeft = left;
    buffer->gainRight = right;
    DevAudioUnlock();
}

}  // namespace

void SndSetCallHook(SndCallHook hook) { CallHook = hook; }

SndDevice* SndCreateDevice() {
    // An injected fault short-circuits the test, so the audio device is not opened. A successful
    // open is paired with DevAudioClose in SndReleaseDevice.
    if (DevFault(FAULT_SND_CREATE) || !DevAudioOpen()) {
        ReportNote(REPORT_SOUND);
        return nullptr;
    }
    return new SndDevice{};
}

bool SndSetCooperative(SndDevice* dev) {
    if (dev == nullptr || DevFault(FAULT_SND_COOPERATIVE)) {
        ReportNote(REPORT_SOUND);
        return false;
    }
    return true;
}

SndBuffer* SndCreatePrimary(SndDevice* dev) {
    if (dev == nullptr || DevFault(FAULT_SND_PRIMARY)) {
        ReportNote(REPORT_SOUND);
        return nullptr;
    }
    // The primary has no samples, is never linked into the mixer and keeps frameBytes at 0, so the
    // sample calls must turn it away through IsSampleBuffer.
    SndBuffer* buffer = new SndBuffer{};
    buffer->dev = dev;
    buffer->primary = true;
    return buffer;
}

void SndSetPrimaryFormat(SndBuffer* primary, const SndFormat& format) {
    if (primary == nullptr || !primary->primary) return;
    primary->format = format;
    primary->dev->primaryFormat = format;
}

SndBuffer* SndCreateBuffer(SndDevice* dev, const SndFormat& format, uint32_t bytes) {
    if (dev == nullptr || DevFault(FAULT_SND_BUFFER)) return nullptr;
    // Playable runs first; the size test then guarantees at least one whole frame.
    if (!Playable(format) || bytes < format.blockAlign || bytes > SND_MAX_BUFFER_BYTES) return nullptr;
    auto samples = std::make_shared<SndSamples>();
    // A new buffer is silent until filled.
    samples->bytes.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
    return NewBuffer(dev, format, std::move(samples));
}

// The pointer leads to the shared samples, so what is written through it is also heard from
// duplicates. On failure the outputs are left untouched.
bool SndLock(SndBuffer* buffer, uint8_t** bytes, uint32_t* length) {
    if (!IsSampleBuffer(buffer) || DevFault(FAULT_SND_LOCK)) return false;
    *bytes = buffer->samples->bytes.data();
    *length = uint32_t(buffer->samples->bytes.size());
    return true;
}

void SndUnlock(SndBuffer*) {}

SndBuffer* SndDuplicate(SndDevice* dev, SndBuffer* source) {
    if (dev == nullptr || !IsSampleBuffer(source) || DevFault(FAULT_SND_DUPLICATE)) return nullptr;
    // Only format and samples carry over; the duplicate starts with its own position, volume and
    // pan.
    return NewBuffer(dev, source->format, source->samples);
}

void SndStop(SndBuffer* buffer) {
    if (!IsSampleBuffer(buffer)) return;
    DevAudioLock();
    // The position is kept, so a later SndPlay goes on from there unless SndSetPosition is called
    // in between.
    buffer->playing = false;
    DevAudioUnlock();
    Record(SND_CALL_STOP, buffer, 0);
}

void SndSetPosition(SndBuffer* buffer, uint32_t bytePosition) {
    if (!IsSampleBuffer(buffer)) return;
    // Rounds down to a whole frame: byte 10 with 4-byte frames is frame 2.
    uint32_t frame = bytePosition / buffer->frameBytes;
    // A position past the end is refused and the buffer stays where it was.
    if (frame < buffer->frames) {
        DevAudioLock();
        buffer->position = frame;
        buffer->fraction = 0;
        DevAudioUnlock();
    }
    // The hook is told of refused positions too, with the requested byte offset capped to fit its
    // signed value.
    Record(SND_CALL_SET_POSITION, buffer, int32_t(std::min<uint32_t>(bytePosition, INT32_MAX)));
}

void SndPlay(SndBuffer* buffer, bool loop) {
    if (!IsSampleBuffer(buffer)) return;
    DevAudioLock();
    buffer->playing = true;
    buffer->loop = loop;
    DevAudioUnlock();
    Record(SND_CALL_PLAY, buffer, loop ? 1 : 0);
}

void SndSetVolume(SndBuffer* buffer, int32_t volume) {
    if (!IsSampleBuffer(buffer)) return;
    // A request of -12000 is stored as -10000, while the hook still receives -12000.
    SetLevels(buffer, std::clamp(volume, -10000, 0), buffer->pan);
    Record(SND_CALL_SET_VOLUME, buffer, volume);
}

int32_t SndGetVolume(SndBuffer* buffer) { return IsSampleBuffer(buffer) ? buffer->volume : 0; }

void SndSetPan(SndBuffer* buffer, int32_t pan) {
    if (!IsSampleBuffer(buffer)) return;
    SetLevels(buffer, buffer->volume, std::clamp(pan, -10000, 10000));
    Record(SND_CALL_SET_PAN, buffer, pan);
}

int32_t SndGetPan(SndBuffer* buffer) { return IsSampleBuffer(buffer) ? buffer->pan : 0; }

void SndReleaseBuffer(SndBuffer* buffer) {
    if (buffer == nullptr) return;
    if (!buffer->primary) {
        DevAudioLock();
        // Unlinking must come before the delete, or the audio thread could follow the list into
        // freed memory.
        MixerUnlink(buffer);
        DevAudioUnlock();
    }
    // The samples go with the last buffer that shares them, outside the audio lock.
    delete buffer;
}

void SndReleaseDevice(SndDevice* dev) {
    if (dev == nullptr) return;
    DevAudioClose();
    delete dev;
}
