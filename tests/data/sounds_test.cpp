// The generated sounds: the format the game's reader accepts, no clipped samples, no clicks at the
// ends, sensible lengths and loudness that does not jump from one sound to the next; the door that
// creaks from its first moment, and voices that pause between their words.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_files.h"

namespace {

namespace fs = std::filesystem;
using namespace datafiles;

struct Sound {
    const char8_t* file;
    bool voice;  // ambient voices are longer
};

const Sound SOUNDS[11] = {
    {u8"カーソル移動.wav", false}, {u8"錆付いた扉.wav", false}, {u8"開く.wav", false},  {u8"出現.wav", false},
    {u8"封印.wav", false},         {u8"ポーズ.wav", false},     {u8"死亡.wav", false},  {u8"悲鳴.wav", true},
    {u8"うめき.wav", true},        {u8"悪魔の子.wav", true},    {u8"ヘルプ.wav", true},
};

// RMS of the loudest quarter second, in units of full scale.
double LoudestRms(const std::vector<uint8_t>& s) {
    const size_t win = std::min<size_t>(s.size(), 5512);
    double best = 0, sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double v = (s[i] - 128.0) / 128.0;
        sum += v * v;
        if (i >= win) {
            const double o = (s[i - win] - 128.0) / 128.0;
            sum -= o * o;
        }
        if (i + 1 >= win) best = std::max(best, std::sqrt(std::max(0.0, sum) / win));
    }
    return best;
}

Wave LoadSound(const char8_t* file) { return ParseWav(ReadAll(fs::path(VELMORA_GAME_DIR) / "wave" / fs::path(file))); }

// Level in decibels below full scale of each 10 ms of a sound.
std::vector<double> Levels(const std::vector<uint8_t>& s) {
    std::vector<double> levels;
    const size_t win = 220;
    for (size_t at = 0; at + win <= s.size(); at += win) {
        double sum = 0;
        for (size_t i = at; i < at + win; ++i) sum += (s[i] - 128.0) * (s[i] - 128.0);
        levels.push_back(10.0 * std::log10(std::max(sum / win, 1e-3) / (128.0 * 128.0)));
    }
    return levels;
}

// The pauses inside a sound: runs of at least `minWindows` 10 ms windows at least 15 dB under its
// loudest window, with sound on both sides.
std::vector<size_t> Gaps(const std::vector<double>& levels, size_t minWindows) {
    const double loudest = *std::max_element(levels.begin(), levels.end());
    const double quiet = loudest - 15.0;
    std::vector<size_t> gaps;
    size_t first = 0;
    while (first < levels.size() && levels[first] < quiet) ++first;
    size_t last = levels.size();
    while (last > first && levels[last - 1] < quiet) --last;
    size_t run = 0;
    for (size_t i = first; i < last; ++i) {
        if (levels[i] < quiet) {
            ++run;
            continue;
        }
        if (run >= minWindows) gaps.push_back(run);
        run = 0;
    }
    return gaps;
}

TEST(DataSounds, EverySoundIsCleanPcmOfTheGamesFormat) {
    std::vector<double> loudness;
    for (const Sound& snd : SOUNDS) {
        SCOPED_TRACE(reinterpret_cast<const char*>(snd.file));
        const Wave w = ParseWav(ReadAll(fs::path(VELMORA_GAME_DIR) / "wave" / fs::path(snd.file)));
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.tag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.bits, 8);
        EXPECT_EQ(w.blockAlign, 1);
        EXPECT_EQ(w.byteRate, 22050u);
        const double seconds = w.samples.size() / 22050.0;
        if (snd.voice) {
            EXPECT_GE(seconds, 0.5);
            EXPECT_LE(seconds, 2.0);
        } else {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 1.5);
        }
        const auto [lo, hi] = std::minmax_element(w.samples.begin(), w.samples.end());
        EXPECT_GT(*lo, 0) << "clipped at the bottom";
        EXPECT_LT(*hi, 255) << "clipped at the top";
        EXPECT_GT(*hi - *lo, 40) << "hardly audible";
        // starts and ends at silence, so playing it does not click
        EXPECT_LE(std::abs(w.samples.front() - 128), 2);
        EXPECT_LE(std::abs(w.samples.back() - 128), 2);
        loudness.push_back(LoudestRms(w.samples));
    }
    const auto [quiet, loud] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*loud / *quiet, 2.5) << "loudness differs too much between sounds";
}

// The rusty door is its creak: heard from the first 10 ms, loud through its swing and made of many
// sample values, not a few steps of quantisation noise.
TEST(DataSounds, TheDoorCreaksAtOnceAndAloud) {
    const Wave w = LoadSound(u8"錆付いた扉.wav");
    ASSERT_EQ(w.error, "");
    const std::vector<double> levels = Levels(w.samples);
    ASSERT_GT(levels.size(), 80u);
    const double loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_GT(levels[1], loudest - 12.0) << "the creak starts late or faint";
    const std::vector<uint8_t> swing(w.samples.begin(), w.samples.begin() + 22050 * 8 / 10);
    double sum = 0;
    for (uint8_t v : swing) sum += (v - 128.0) * (v - 128.0);
    EXPECT_GT(10.0 * std::log10(sum / swing.size() / (128.0 * 128.0)), -24.0) << "the creak's level";
    EXPECT_GE(std::set<uint8_t>(swing.begin(), swing.end()).size(), 64u) << "sample values used by the creak";
}

// A laugh is a run of syllables and a call for help two words: each with real silences between.
TEST(DataSounds, VoicesPauseBetweenTheirWords) {
    const Wave laugh = LoadSound(u8"悪魔の子.wav");
    const Wave help = LoadSound(u8"ヘルプ.wav");
    ASSERT_EQ(laugh.error, "");
    ASSERT_EQ(help.error, "");
    EXPECT_GE(Gaps(Levels(laugh.samples), 2).size(), 3u) << "pauses of 20 ms between the syllables";
    EXPECT_GE(Gaps(Levels(help.samples), 15).size(), 1u) << "a pause of 150 ms between the calls";
}

}  // namespace
