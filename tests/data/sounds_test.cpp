// The generated sounds: the format the game's reader accepts, no clipped samples, no clicks at the
// ends, sensible lengths and loudness that does not jump from one sound to the next.
#include <algorithm>
#include <cmath>
#include <filesystem>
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

const Sound kSounds[11] = {
    {u8"カーソル移動.wav", false}, {u8"錆付いた扉.wav", false}, {u8"開く.wav", false}, {u8"出現.wav", false},
    {u8"封印.wav", false},         {u8"ポーズ.wav", false},     {u8"死亡.wav", false}, {u8"悲鳴.wav", true},
    {u8"うめき.wav", true},         {u8"悪魔の子.wav", true},    {u8"ヘルプ.wav", true},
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

TEST(DataSounds, EverySoundIsCleanPcmOfTheGamesFormat) {
    std::vector<double> loudness;
    for (const Sound& snd : kSounds) {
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

}  // namespace
