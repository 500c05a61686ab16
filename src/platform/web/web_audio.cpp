// Sound output: the platform's mixer through the port layer, pulled by the page's Web Audio output at
// the browser's own sample rate. Browsers start sound only after the player's first click, touch or key,
// so the page creates its output then; until it does, the page lets the mixer's time run on unheard, so
// sounds started meanwhile do not all come out at once later.
#include <emscripten/emscripten.h>

#include <vector>

#include "platform/debug.h"
#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/web/web_device.h"

// Whether the browser has Web Audio; the page then pulls sound once the player has given it leave.
// Without it the page tells the player there will be no sound.
// clang-format off
EM_JS(int, PageOpenAudio, (), { return VelmoraPage.openAudio() ? 1 : 0; });
EM_JS(void, PageCloseAudio, (), { VelmoraPage.closeAudio(); });
// clang-format on

namespace {

// The most frames the page may ask for at once (about a third of a second).
constexpr int MOST_FRAMES = 16384;

bool Open = false;
std::vector<int16_t> Mixed;  // interleaved, as the mixer gives it
std::vector<float> Planar;   // as Web Audio takes it

}  // namespace

bool DevAudioOpen() {
    if (Open) return true;
    // Without Web Audio the game goes on silent, as it does on a desktop without a sound card: the mixer
    // runs all the same, and the page says so.
    if (PageOpenAudio() == 0) DebugOut("This browser plays no sound (no Web Audio); the game goes on without.");
    Open = true;
    return true;
}

void DevAudioClose() {
    if (!Open) return;
    PageCloseAudio();
    Open = false;
}

// One thread: the page pulls sound only while the game waits, never in the middle of a change.
void DevAudioLock() {}
void DevAudioUnlock() {}

// Whether the mix is silence for now (nothing plays): the page then sends its output nothing.
extern "C" EMSCRIPTEN_KEEPALIVE int WebAudioSilent() { return !Open || MixerSilent() ? 1 : 0; }

extern "C" EMSCRIPTEN_KEEPALIVE float* WebAudioRender(int frames, int rate) {
    if (!Open || frames <= 0 || frames > MOST_FRAMES || rate <= 0) return nullptr;
    const size_t count = size_t(frames);
    Mixed.resize(2 * count);
    Planar.resize(2 * count);
    PortRenderAudio(Mixed.data(), frames, rate);
    for (size_t i = 0; i < count; ++i) {
        Planar[i] = float(Mixed[2 * i]) * (1.0f / 32768.0f);
        Planar[count + i] = float(Mixed[2 * i + 1]) * (1.0f / 32768.0f);
    }
    return Planar.data();
}
