// F12: the picture on the screen, as the game drew it (320x240 through its palette, without any port
// screen over it), as a PNG named by the local date and time. A device that hands such files to the
// player itself (the browser, as a download) gets it; elsewhere it is saved in user_data/screenshots/,
// where a name already taken gets a number, so no screenshot ever replaces another. A game folder
// without user_data/ keeps no record, and a screenshot must not change that: there the shots go to
// screenshots/ beside where user_data/ would be.
#include "platform/port/screenshot.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/host/host.h"
#include "platform/png.h"
#include "platform/port/port_internal.h"

namespace {

constexpr const char* IN_USER_DATA = "user_data/screenshots";
constexpr const char* BESIDE_USER_DATA = "screenshots";
// More shots than this within one second would be a key stuck down; the rest are dropped.
constexpr int MOST_PER_SECOND = 1000;

// Creates the file only when no file of that name exists ("x"): an existing one is never truncated.
std::FILE* CreateNew(const std::string& path) { return HostOpenStream(path, "wbx"); }

}  // namespace

bool ScreenshotSave(std::string* savedPath) {
    uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT];
    PalEntry palette[256];
    if (!ShownScreen(screen, palette)) {
        PortNotice("screenshot: nothing has been shown yet");
        return false;
    }
    const std::vector<uint8_t> png = PngEncodeIndexed(screen, SCREEN_WIDTH, SCREEN_HEIGHT, palette);
    const std::string name = "velmora-" + LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
    if (DevOfferFile((name + ".png").c_str(), png.data(), png.size())) {
        if (savedPath != nullptr) {
            *savedPath = name + ".png";
        }
        return true;
    }
    std::error_code error;
    const bool inUserData = UserDataExists();
    const std::string folder = inUserData ? IN_USER_DATA : BESIDE_USER_DATA;
    // Only the last folder is made, never user_data/ itself.
    std::filesystem::create_directory(folder, error);
    if (error) {
        PortNotice("screenshot: cannot create " + folder + ": " + error.message());
        return false;
    }
    const std::string base = folder + "/" + name;
    for (int n = 1; n <= MOST_PER_SECOND; ++n) {
        const std::string path = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        std::FILE* file = CreateNew(path);
        if (file == nullptr) {
            const int cause = errno;
            if (std::filesystem::exists(path, error)) {
                continue;
            }
            errno = cause;
            PortNotice("screenshot: cannot create " + path + ": " + std::strerror(errno));
            return false;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            std::remove(path.c_str());
            PortNotice("screenshot: cannot write " + path);
            return false;
        }
        PortNotice("screenshot: " + path + (inUserData ? "" : " (this folder has no user_data/)"));
        if (savedPath != nullptr) {
            *savedPath = path;
        }
        return true;
    }
    PortNotice("screenshot: too many in one second");
    return false;
}
