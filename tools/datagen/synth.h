// A small synthesiser for the game's sounds: oscillators, noise, envelopes, filters, formants and a
// room. Everything runs on doubles at the game's 22050 Hz and ends as 8-bit unsigned PCM.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image.h"  // Rng

constexpr double RATE = 22050.0;
using Buf = std::vector<double>;

int Samples(double seconds);
// Adds src into dst at a time offset (seconds), scaled.
void Mix(Buf& dst, const Buf& src, double at, double gain = 1.0);

// Oscillators with a frequency given per sample (Hz as a function of time in seconds).
using Curve = std::function<double(double)>;
Buf Sine(double seconds, const Curve& freq);
Buf Saw(double seconds, const Curve& freq);  // band-limited by a soft one-pole
Buf Pulse(double seconds, const Curve& freq, double width);
Buf Noise(double seconds, Rng& rng);

// Envelopes applied in place.
void Envelope(Buf& b, const Curve& gain);                   // gain as a function of time in seconds
double AttackDecay(double t, double attack, double decay);  // linear rise, exponential fall

// Filters.
void LowPass(Buf& b, const Curve& cutoff);
void HighPass(Buf& b, double cutoff);
Buf BandPass(const Buf& b, const Curve& centre, double q);
// A voice: a source through three formants whose centres (Hz) follow curves.
Buf Formants(const Buf& source, const Curve& f1, const Curve& f2, const Curve& f3, double g2 = 0.6, double g3 = 0.3);

// A dark room: a few damped comb filters and two all-passes, mixed with the dry sound. `feedback`
// sets how long the tail rings (0.8: a hall; 0.5: a small room that leaves the gaps of a voice).
Buf Room(const Buf& dry, double size, double damping, double wet, double feedback = 0.80);
// Scales a buffer so its RMS over the whole length is `rms` (a silent buffer is left alone).
void Normalise(Buf& b, double rms);

// Finishing: DC and rumble out, fades at both ends, the loudest 250 ms brought to `loudness` (RMS)
// without any peak above `peak`, then 8-bit unsigned samples (128 is silence), dithered and noise-shaped
// while the sound lasts.
std::vector<uint8_t> Finish(Buf b, double loudness, double peak = 0.82);
