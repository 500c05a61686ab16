// Every sound is synthesised here. Effects are short and dry enough to sit on top of the game;
// the four ambient voices are made distant: formant voices, dulled highs and a long room tail.
#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "synth.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Loudness targets (RMS of the loudest quarter second): effects a little above the voices, which
// the game plays at a random volume below full anyway.
constexpr double FX = 0.17;
constexpr double VOICE = 0.15;

// The buffer with `seconds` of silence after it, for a room's tail to ring out in.
Buf Pad(Buf b, double seconds) {
    b.resize(b.size() + static_cast<size_t>(Samples(seconds)), 0.0);
    return b;
}

Buf Cursor() {
    Buf b = Sine(0.075, [](double t) { return 880.0 + 900.0 * std::min(t / 0.02, 1.0); });
    Buf h = Sine(0.075, [](double t) { return 2 * (880.0 + 900.0 * std::min(t / 0.02, 1.0)); });
    Mix(b, h, 0, 0.2);
    Envelope(b, [](double t) { return AttackDecay(t, 0.002, 0.022); });
    return b;
}

// Stick-slip friction: a train of clicks whose rate wanders, rung through resonances.
Buf Creak(double seconds, Rng& rng, const Curve& rate, double f1, double f2, double f3) {
    Buf clicks(static_cast<size_t>(Samples(seconds)), 0.0);
    double next = 0;
    for (size_t i = 0; i < clicks.size(); ++i) {
        const double t = i / RATE;
        if (t >= next) {
            clicks[i] = 1.0 - Uniform(rng) * 0.4;
            const double r = rate(t) * (0.85 + Uniform(rng) * 0.3);
            next = t + 1.0 / std::max(r, 5.0);
        }
    }
    Buf out = BandPass(
        clicks, [f1](double) { return f1; }, 9.0);
    Mix(out,
        BandPass(
            clicks, [f2](double) { return f2; }, 12.0),
        0, 0.7);
    Mix(out,
        BandPass(
            clicks, [f3](double) { return f3; }, 14.0),
        0, 0.4);
    return out;
}

Buf RustyDoor() {
    Rng rng{0xD00Du};
    // The hinge sings at once: a stick-slip train whose pitch climbs and sags as the door swings,
    // rung through the wood of the door. It is the point of the sound, so it is the loud part.
    Buf creak = Creak(
        0.92, rng, [](double t) { return 190 + 250 * std::pow(std::sin(t * 3.1 + 0.35), 2) + 45 * std::sin(t * 23.0); },
        720, 1480, 2650);
    Envelope(creak, [](double t) {
        const double swell = 0.78 + 0.22 * std::sin(t * 6.5 + 0.6);
        return std::min(t / 0.006, 1.0) * swell * (t < 0.80 ? 1.0 : std::exp(-(t - 0.80) / 0.05));
    });
    Normalise(creak, 1.0);
    // it comes to rest against the frame: a dull knock, well under the creak
    Buf thud = Sine(0.35, [](double t) { return 70 - 20 * t; });
    Buf knock = Noise(0.35, rng);
    LowPass(knock, [](double) { return 300.0; });
    Mix(thud, knock, 0, 1.4);
    Envelope(thud, [](double t) { return AttackDecay(t, 0.003, 0.07); });
    Normalise(thud, 1.0);
    Buf all;
    Mix(all, creak, 0);
    Mix(all, thud, 0.86, 0.6);
    return Room(all, 0.8, 0.4, 0.2, 0.6);
}

// The lid: heard some two dozen times a minute, so it is soft and dull, a wooden sound well under
// the rare warnings.
Buf LidOpen() {
    Rng rng{0x11Du};
    Buf creak = Creak(
        0.36, rng, [](double t) { return 60 + 220 * t; }, 300, 720, 1350);
    Envelope(creak, [](double t) { return std::min(t / 0.03, 1.0) * std::exp(-t / 0.22); });
    // the latch lets go: a small wooden knock first
    Buf knock = Noise(0.06, rng);
    knock = BandPass(
        knock, [](double) { return 560.0; }, 3.0);
    Envelope(knock, [](double t) { return AttackDecay(t, 0.001, 0.014); });
    // and a breath of stale air out of the box
    Buf air = Noise(0.4, rng);
    air = BandPass(
        air, [](double t) { return 1300 - 1100 * t; }, 1.5);
    Envelope(air, [](double t) { return AttackDecay(t, 0.05, 0.12) * 0.2; });
    Buf all;
    Mix(all, knock, 0, 0.6);
    Mix(all, creak, 0.03);
    Mix(all, air, 0.05);
    LowPass(all, [](double) { return 2200.0; });
    return Room(Pad(all, 0.25), 0.5, 0.5, 0.15);
}

Buf Apparition() {
    Rng rng{0xA99u};
    // a breath of wind that rises at once and dies away
    Buf whoosh = Noise(0.85, rng);
    whoosh = BandPass(
        whoosh, [](double t) { return 300 + 2400 * std::pow(t / 0.85, 1.6); }, 2.5);
    Envelope(whoosh, [](double t) { return std::min(t / 0.08, 1.0) * std::exp(-t / 0.35); });
    // and a cold, wavering pair of tones beating against each other
    Buf tone = Sine(0.85, [](double t) { return 523 + 6 * std::sin(2 * PI * 5.5 * t) + 60 * t; });
    Mix(tone, Sine(0.85, [](double t) { return 554 + 6 * std::sin(2 * PI * 5.1 * t) + 60 * t; }), 0, 0.8);
    Mix(tone, Sine(0.85, [](double t) { return 1046 + 90 * t; }), 0, 0.15);
    Envelope(tone, [](double t) { return std::min(t / 0.06, 1.0) * std::exp(-std::max(0.0, t - 0.3) / 0.16) * 0.4; });
    Buf all = whoosh;
    Mix(all, tone, 0);
    // room to ring out in: the tail fades away instead of stopping with the sound
    return Room(Pad(all, 0.45), 1.0, 0.3, 0.35);
}

Buf Bell(double base, double seconds, double decay) {
    const double ratios[5] = {1.0, 2.0, 2.76, 5.40, 8.93};
    const double gains[5] = {1.0, 0.5, 0.45, 0.22, 0.1};
    Buf b(static_cast<size_t>(Samples(seconds)), 0.0);
    for (int k = 0; k < 5; ++k) {
        Buf p = Sine(seconds, [base, r = ratios[k]](double) { return base * r; });
        const double d = decay / (1.0 + k * 0.9);
        Envelope(p, [d](double t) { return AttackDecay(t, 0.002, d); });
        Mix(b, p, 0, gains[k]);
    }
    return b;
}

Buf Seal() {
    Buf all;
    Mix(all, Bell(659.3, 1.3, 0.55), 0);
    Mix(all, Bell(987.8, 1.2, 0.5), 0.14, 0.8);
    Mix(all, Bell(1318.5, 1.0, 0.4), 0.28, 0.5);
    return Room(all, 1.1, 0.3, 0.3);
}

Buf PauseBlip() {
    Buf a = Pulse(
        0.05, [](double) { return 660.0; }, 0.25);
    Envelope(a, [](double t) { return AttackDecay(t, 0.002, 0.02); });
    Buf b = Pulse(
        0.07, [](double) { return 440.0; }, 0.25);
    Envelope(b, [](double t) { return AttackDecay(t, 0.002, 0.03); });
    Buf all;
    Mix(all, a, 0);
    Mix(all, b, 0.055);
    LowPass(all, [](double) { return 2500.0; });
    return all;
}

Buf DeathSting() {
    Rng rng{0xDEADu};
    // a low cluster sliding down, its brightness closing like an eye
    Buf chord;
    const double notes[3] = {110.0, 116.5, 155.6};
    for (double n : notes) Mix(chord, Saw(1.25, [n](double t) { return n * (1.0 - 0.18 * t / 1.25); }), 0, 0.4);
    LowPass(chord, [](double t) { return 2600 * std::exp(-t / 0.35) + 150; });
    Envelope(chord, [](double t) { return AttackDecay(t, 0.01, 0.5); });
    // a hit at the start
    Buf hit = Noise(0.3, rng);
    LowPass(hit, [](double t) { return 1800 * std::exp(-t / 0.05) + 100; });
    Envelope(hit, [](double t) { return AttackDecay(t, 0.001, 0.06); });
    Buf all = chord;
    Mix(all, hit, 0, 0.8);
    return Room(all, 0.9, 0.4, 0.3);
}

// A voice source: a sawtooth glottis with vibrato and jitter plus a little breath.
Buf Glottis(double seconds, Rng& rng, const Curve& pitch, double breath) {
    Buf jitter = Noise(seconds, rng);
    LowPass(jitter, [](double) { return 12.0; });
    Buf v = Saw(seconds, [&pitch, &jitter](double t) {
        const size_t i = std::min(jitter.size() - 1, static_cast<size_t>(t * RATE));
        return pitch(t) * (1.0 + jitter[i] * 0.6);
    });
    Buf air = Noise(seconds, rng);
    Mix(v, air, 0, breath);
    return v;
}

// Far away: the highs go and a small room answers. Its tail is short, so the silences between the
// words of a voice stay silences.
Buf Distant(const Buf& dry, double cutoff, double room, double feedback = 0.80) {
    Buf b = dry;
    LowPass(b, [cutoff](double) { return cutoff; });
    Buf padded = b;
    padded.resize(b.size() + static_cast<size_t>(Samples(0.45)), 0.0);
    return Room(padded, 1.6, 0.45, room, feedback);
}

Buf Scream() {
    Rng rng{0x5C2EAu};
    const double len = 1.0;
    Buf src = Glottis(
        len, rng,
        [](double t) {
            return 780 + 340 * std::sin(PI * std::min(t / 0.7, 1.0)) - 200 * std::max(0.0, t - 0.7) +
                   14 * std::sin(2 * PI * 6.5 * t);
        },
        0.25);
    Buf v = Formants(
        src, [](double t) { return 850 - 150 * t; }, [](double t) { return 1350 + 300 * t; },
        [](double) { return 2800.0; }, 0.7, 0.35);
    Envelope(v, [len](double t) { return std::min(t / 0.12, 1.0) * std::pow(std::max(0.0, 1.0 - t / len), 0.7); });
    return Distant(v, 2600, 0.55);
}

Buf Groan() {
    Rng rng{0x620Au};
    const double len = 1.35;
    Buf src = Glottis(
        len, rng, [](double t) { return 92 + 10 * std::sin(t * 2.8) - 14 * t + 3 * std::sin(2 * PI * 4.5 * t); }, 0.35);
    // "oh" closing towards "uh"
    Buf v = Formants(
        src, [](double t) { return 450 + 120 * t; }, [](double t) { return 820 + 250 * t; },
        [](double) { return 2450.0; }, 0.5, 0.15);
    Envelope(v, [len](double t) {
        return std::min(t / 0.25, 1.0) * std::sin(PI * std::min(t / len, 1.0) * 0.5 + PI * 0.5 * 0) *
               std::pow(std::max(0.0, 1.0 - t / len), 0.5);
    });
    return Distant(v, 1600, 0.5);
}

Buf ChildLaugh() {
    Rng rng{0xC41Du};
    Buf all;
    // "hee, hee, hee, hee": short bright syllables with clear breaths between them, falling away
    const int syllables = 4;
    for (int k = 0; k < syllables; ++k) {
        const double len = 0.11;
        const double base = 480 - k * 26;
        Buf src = Glottis(
            len, rng, [base](double t) { return base + 70 * std::sin(PI * t / 0.11); }, 0.2);
        Buf v = Formants(
            src, [](double) { return 380.0; }, [](double t) { return 2300 - 500 * t; }, [](double) { return 3100.0; },
            0.55, 0.25);
        Envelope(v, [len](double t) { return std::pow(std::sin(PI * std::min(t / len, 1.0)), 1.5); });
        // the "h" of each "hee"
        Buf h = Noise(0.04, rng);
        h = BandPass(
            h, [](double) { return 2000.0; }, 1.2);
        Envelope(h, [](double t) { return std::sin(PI * std::min(t / 0.04, 1.0)) * 0.5; });
        const double at = k * 0.24;
        const double g = 1.0 - k * 0.12;
        Mix(all, h, at, g);
        Mix(all, v, at + 0.03, g);
    }
    return Distant(all, 2800, 0.2, 0.4);
}

Buf Help() {
    Rng rng{0x4E1Fu};
    Buf all;
    // "help!", a breath, then "help!" again, further off
    for (int k = 0; k < 2; ++k) {
        const double len = 0.42;
        Buf src = Glottis(
            len, rng,
            [](double t) { return 300 + 80 * std::sin(PI * std::min(t / 0.36, 1.0)) + 8 * std::sin(2 * PI * 5 * t); },
            0.2);
        Buf v = Formants(
            src, [](double t) { return t < 0.26 ? 600.0 : 600 - (t - 0.26) * 1500; },
            [](double t) { return t < 0.26 ? 1850.0 : 1850 - (t - 0.26) * 4200; }, [](double) { return 2600.0; }, 0.6,
            0.25);
        Envelope(v, [len](double t) {
            return std::min(t / 0.05, 1.0) * (t < 0.32 ? 1.0 : std::exp(-(t - 0.32) / 0.03)) * (t < len ? 1.0 : 0.0);
        });
        Buf h = Noise(0.07, rng);
        h = BandPass(
            h, [](double) { return 1700.0; }, 1.0);
        Envelope(h, [](double t) { return std::sin(PI * std::min(t / 0.07, 1.0)) * 0.4; });
        // the "p": a short puff
        Buf p = Noise(0.03, rng);
        LowPass(p, [](double) { return 1200.0; });
        Envelope(p, [](double t) { return AttackDecay(t, 0.001, 0.008); });
        const double at = k * 0.78;
        const double g = k == 0 ? 1.0 : 0.6;
        if (k == 1) LowPass(v, [](double) { return 1500.0; });
        Mix(all, h, at, g);
        Mix(all, v, at + 0.05, g);
        Mix(all, p, at + 0.43, 0.6 * g);
    }
    return Distant(all, 2200, 0.3, 0.5);
}

}  // namespace

const char8_t* SoundFileName(int id) {
    static const char8_t* const names[SOUND_COUNT] = {
        u8"カーソル移動.wav", u8"錆付いた扉.wav", u8"開く.wav",   u8"出現.wav",     u8"封印.wav",  u8"ポーズ.wav",
        u8"死亡.wav",         u8"悲鳴.wav",       u8"うめき.wav", u8"悪魔の子.wav", u8"ヘルプ.wav"};
    return id >= 0 && id < SOUND_COUNT ? names[id] : u8"";
}

std::vector<uint8_t> MakeSound(int id) {
    switch (id) {
    case 0: return Finish(Cursor(), FX * 0.8);
    case 1: return Finish(RustyDoor(), FX);
    case 2: return Finish(LidOpen(), FX * 0.65);  // some 4 dB under the other effects
    case 3: return Finish(Apparition(), FX);
    case 4: return Finish(Seal(), FX);
    case 5: return Finish(PauseBlip(), FX * 0.8);
    case 6: return Finish(DeathSting(), FX);
    case 7: return Finish(Scream(), VOICE);
    case 8: return Finish(Groan(), VOICE);
    case 9: return Finish(ChildLaugh(), VOICE);
    case 10: return Finish(Help(), VOICE);
    default: return {};
    }
}
