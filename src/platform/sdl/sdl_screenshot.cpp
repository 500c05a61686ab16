// F12: the picture on the screen, as the game drew it (320x240 through its palette), saved as a PNG in
// user_data/screenshots/ under the local date and time. A name already taken gets a number, so no
// screenshot ever replaces another. A game folder without user_data/ keeps no record, and a screenshot
// must not change that: there the shots go to screenshots/ beside where user_data/ would be.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/host/host.h"
#include "platform/png.h"
#include "platform/sdl/sdl_device.h"

namespace {

constexpr const char* kUserData = "user_data";
constexpr const char* kInUserData = "user_data/screenshots";
constexpr const char* kBesideUserData = "screenshots";
// More shots than this within one second would be a key stuck down; the rest are dropped.
constexpr int kMostPerSecond = 1000;

std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char stamp[32] = "00000000-000000";
    if (local != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
    }
    return stamp;
}

// Creates the file only when no file of that name exists ("x"): an existing one is never truncated.
std::FILE* CreateNew(const std::string& path) { return HostOpenStream(path, "wbx"); }

}  // namespace

bool SdlSaveScreenshot(std::string* savedPath) {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    PalEntry palette[256];
    if (!SdlShownPicture(&pixels, &width, &height, palette)) {
        SdlNotice("screenshot: nothing has been shown yet");
        return false;
    }
    const std::vector<uint8_t> png = PngEncodeIndexed(pixels.data(), width, height, palette);
    std::error_code error;
    const bool inUserData = std::filesystem::is_directory(kUserData, error);
    const std::string folder = inUserData ? kInUserData : kBesideUserData;
    // Only the last folder is made, never user_data/ itself.
    std::filesystem::create_directory(folder, error);
    if (error) {
        SdlNotice("screenshot: cannot create " + folder + ": " + error.message());
        return false;
    }
    const std::string base = folder + "/velmora-" + StampNow();
    for (int n = 1; n <= kMostPerSecond; ++n) {
        const std::string path = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        std::FILE* file = CreateNew(path);
        if (file == nullptr) {
            const int cause = errno;
            if (std::filesystem::exists(path, error)) {
                continue;
            }
            errno = cause;
            SdlNotice("screenshot: cannot create " + path + ": " + std::strerror(errno));
            return false;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            std::remove(path.c_str());
            SdlNotice("screenshot: cannot write " + path);
            return false;
        }
        SdlNotice("screenshot: " + path + (inUserData ? "" : " (this folder has no user_data/)"));
        if (savedPath != nullptr) {
            *savedPath = path;
        }
        return true;
    }
    SdlNotice("screenshot: too many in one second");
    return false;
}
