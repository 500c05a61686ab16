/*
 * Builds sounds as vectors of doubles, one element per sample at RATE. Oscillators and noise
 * create a buffer; envelopes and filters shape it, some in place and some into a new buffer; Mix
 * layers buffers on a timeline, and Finish turns the result into bytes. Curves are evaluated once
 * per sample, with time counted from the start of the buffer they act on, not from its place in a
 * mix.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
}

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * RATE)); }

void Mix(Buf& dst, const Buf& src, double at, double gain) {
    // A negative offset is moved to zero, so the source still plays in full from the start.
    const size_t off = static_cast<size_t>(std::max(0, Samples(at)));
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

Buf Sine(double seconds, const Curve& freq) {
    Buf b(static_cast<size_t>(Samples(seconds)));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = std::sin(phase);
        // Adding up the phase keeps the wave continuous while the pitch moves: 441 Hz adds 0.02 of
        // a turn per sample.
        phase += 2 * PI * freq(i / RATE) / RATE;
        if (phase > 2 * PI) phase -= 2 * PI;
    }
    return b;
}

Buf Saw(double seconds, const Curve& freq) {
    Buf b(static_cast<size_t>(Samples(seconds)));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        // a sum of the first harmonics below 7 kHz: no aliasing whistle
        const double f = freq(i / RATE);
        // At 440 Hz this gives 15 harmonics, the highest at 6600 Hz. Below 175 Hz the cap of 40 in
        // the loop takes over.
        const int harmonics = std::max(1, static_cast<int>(7000.0 / std::max(f, 1.0)));
        double v = 0;
        for (int h = 1; h <= std::min(harmonics, 40); ++h) v += std::sin(phase * h) / h;
        b[i] = v * 0.6;
        phase += 2 * PI * f / RATE;
        if (phase > 2 * PI) phase -= 2 * PI;
    }
    return b;
}

Buf Pulse(double seconds, const Curve& freq, double width) {
    Buf b(static_cast<size_t>(Samples(seconds)));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        // Phase counts turns from 0 to 1 here, not radians. A width of 0.25 averages -0.5, an
        // offset that Finish later filters out.
        b[i] = phase < width ? 1.0 : -1.0;
        phase += freq(i / RATE) / RATE;
        if (phase >= 1.0) phase -= 1.0;
    }
    LowPass(b, [](double) { return 4000.0; });
    return b;
}

Buf Noise(double seconds, Rng& rng) {
    Buf b(static_cast<size_t>(Samples(seconds)));
    for (double& v : b) v = Uniform(rng) * 2.0 - 1.0;
    return b;
}

void Envelope(Buf& b, const Curve& gain) {
    for (size_t i = 0; i < b.size(); ++i) b[i] *= gain(i / RATE);
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With an attack of zero this line is skipped, so nothing divides by zero and the gain starts
    // at 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void LowPass(Buf& b, const Curve& cutoff) {
    // two one-pole stages: a gentle 12 dB slope
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double fc = std::clamp(cutoff(i / RATE), 10.0, RATE * 0.45);
        // Stays between 0 and 1 for the clamped cutoff, so the filter cannot run away: 1000 Hz
        // gives about 0.25.
        const double a = 1.0 - std::exp(-2 * PI * fc / RATE);
        s1 += a * (b[i] - s1);
        s2 += a * (s1 - s2);
        b[i] = s2;
    }
}

void HighPass(Buf& b, double cutoff) {
    const double a = std::exp(-2 * PI * cutoff / RATE);
    double prevIn = 0, prevOut = 0;
    for (double& v : b) {
        // A constant input adds nothing after its first sample, so the output decays towards zero.
        const double out = a * (prevOut + v - prevIn);
        prevIn = v;
        prevOut = out;
        v = out;
    }
}

Buf BandPass(const Buf& b, const Curve& centre, double q) {
    Buf out(b.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double f = std::clamp(centre(i / RATE), 20.0, RATE * 0.45);
        const double w = 2 * PI * f / RATE;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        // Scaled so the gain at the centre is 1 whatever q is; the band is about centre / q wide,
        // 100 Hz for 600 Hz at q 6.
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        const double y = b0 * b[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = b[i];
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

Buf Formants(const Buf& source, const Curve& f1, const Curve& f2, const Curve& f3, double g2, double g3) {
    const Buf a = BandPass(source, f1, 6.0);
    const Buf b = BandPass(source, f2, 8.0);
    const Buf c = BandPass(source, f3, 10.0);
    Buf out(source.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = a[i] + g2 * b[i] + g3 * c[i];
    return out;
}

Buf Room(const Buf& dry, double size, double damping, double wet, double feedback) {
    const int combs[4] = {743, 797, 853, 919};
    const int allpasses[2] = {225, 341};
    // The result is as long as the dry sound, so a tail rings out only over silence already at the
    // end of `dry`.
    Buf out(dry.size(), 0.0);
    for (int d : combs) {
        // `size` must leave at least one sample of delay, since the position wraps by modulo.
        const size_t delay = static_cast<size_t>(d * size);
        Buf line(delay, 0.0);
        size_t pos = 0;
        double filt = 0;
        for (size_t i = 0; i < dry.size(); ++i) {
            const double y = line[pos];
            // Low-pass inside the loop: highs fade faster with each echo. Feedback must stay below
            // 1 for the tail to die.
            filt = y * (1 - damping) + filt * damping;
            line[pos] = dry[i] + filt * feedback;
            pos = (pos + 1) % delay;
            out[i] += y * 0.25;
        }
    }
    for (int d : allpasses) {
        const size_t delay = static_cast<size_t>(d * size);
        Buf line(delay, 0.0);
        size_t pos = 0;
        for (double& v : out) {
            const double buffered = line[pos];
            // An impulse of 1 leaves as -1, then 1, 0.5, 0.25 at successive delays, thickening the
            // combs' echoes.
            const double y = -v + buffered;
            line[pos] = v + buffered * 0.5;
            pos = (pos + 1) % delay;
            v = y;
        }
    }
    Buf mix(dry.size());
    for (size_t i = 0; i < mix.size(); ++i) mix[i] = dry[i] * (1 - wet) + out[i] * wet;
    return mix;
}

void Normalise(Buf& b, double rms) {
    double sum = 0;
    for (double v : b) sum += v * v;
    if (b.empty() || sum <= 0) return;
    const double gain = rms / std::sqrt(sum / static_cast<double>(b.size()));
    for (double& v : b) v *= gain;
}

std::vector<uint8_t> Finish(Buf b, double loudness, double peak) {
    // Runs before the fades and the measuring, so an offset neither skews the loudness nor bends
    // the ends.
    HighPass(b, 40.0);
    // fades: 4 ms in, 40 ms out, raised cosine, so no click at either end
    const size_t in = static_cast<size_t>(Samples(0.004)), out = static_cast<size_t>(Samples(0.040));
    for (size_t i = 0; i < b.size(); ++i) {
        double g = 1.0;
        if (i < in) g = 0.5 - 0.5 * std::cos(PI * i / in);
        const size_t left = b.size() - 1 - i;
        if (left < out) g *= 0.5 - 0.5 * std::cos(PI * left / out);
        b[i] *= g;
    }
    // loudness of the loudest quarter second
    const size_t win = std::min(b.size(), static_cast<size_t>(Samples(0.25)));
    double loudest = 0, sum = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        if (i >= win) sum -= b[i - win] * b[i - win];
        // Only full windows count; the inner max stops rounding drift in the running sum from
        // giving the root a negative.
        if (i + 1 >= win) loudest = std::max(loudest, std::sqrt(std::max(0.0, sum) / win));
    }
    double maxAbs = 0;
    for (double v : b) maxAbs = std::max(maxAbs, std::abs(v));
    double gain = loudest > 0 ? loudness / loudest : 1.0;
    // The peak limit wins over loudness: a gain of 2 on a peak of 0.5 is cut to 1.64 for a limit
    // of 0.82.
    if (maxAbs * gain > peak) gain = peak / maxAbs;
    // 8 bits leave a quiet tail only a step or two of the scale: the steps are dithered (triangular
    // noise of one step) and their error pushed up the spectrum (first-order error feedback), so a
    // tail fades smoothly into a soft hiss instead of grinding. The dither follows the sound's own
    // level and is gone where the sound has died away, so silence stays silent.
    Rng rng{0xD17E};
    std::vector<uint8_t> pcm(b.size());
    double error = 0, level = 0;
    const double release = std::exp(-1.0 / (0.03 * RATE));
    for (size_t i = 0; i < b.size(); ++i) {
        const double v = b[i] * gain * 127.0;
        level = std::max(std::abs(v), level * release);
        const double dither = (Uniform(rng) - Uniform(rng)) * std::clamp(level - 0.25, 0.0, 1.0);
        const double wanted = v - error;
        const double q = std::round(wanted + dither);
        // Taken before the clamp, so clipping is not carried on. Undithered, a steady 0.4 becomes
        // 0, 1, 0, 1, 0, which averages 0.4.
        error = q - wanted;
        pcm[i] = static_cast<uint8_t>(std::clamp(128.0 + q, 1.0, 254.0));
    }
    return pcm;
}
