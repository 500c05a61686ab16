// F12: the picture on the screen, as the game drew it (320x240 through its palette, without any port
// screen over it), as a PNG named by the local date and time. A device that hands such files to the
// player itself (the browser, as a download) gets it; elsewhere it is saved in user_data/screenshots/,
// where a name already taken gets a number, so no screenshot ever replaces another. A game folder
// without user_data/ keeps no record, and a screenshot must not change that: there the shots go to
// screenshots/ beside where user_data/ would be. The file is written whole beside its place and only
// then given its name, which replaces nothing, a link included. While velmora --replay plays in a copy
// of the data folder, the shots go straight to the player's own folder.
#include "platform/port/screenshot.h"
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

std::string Home;  // the player's data folder while a replay plays in a copy; empty: the working folder

std::string InHome(const std::string& path) { return Home.empty() ? path : Home + "/" + path; }

// The finished picture in a temporary file beside the shots' first name; false with a notice.
bool WriteTemp(const std::string& firstName, const std::vector<uint8_t>& png, std::string* temp) {
    HostFile file = 0;
    if (!HostCreateTemp(firstName, HostNewFileKeep(), &file, temp)) {
        PortNotice("screenshot: cannot create " + firstName + ": " + HostLastError());
        return false;
    }
    const bool written = HostWriteAll(file, png.data(), png.size());
    if (!HostSyncClose(file) || !written) {
        PortNotice("screenshot: cannot write " + firstName + ": " + HostLastError());
        HostRemove(*temp);
        return false;
    }
    return true;
}

}  // namespace

void ScreenshotSetHome(const std::string& folder) { Home = folder; }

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
    const bool inUserData = std::filesystem::is_directory(HostPath(InHome("user_data")), error);
    const std::string folder = InHome(inUserData ? IN_USER_DATA : BESIDE_USER_DATA);
    // Only the last folder is made, never user_data/ itself.
    std::filesystem::create_directory(HostPath(folder), error);
    if (error) {
        PortNotice("screenshot: cannot create " + folder + ": " + error.message());
        return false;
    }
    const std::string base = folder + "/" + name;
    std::string temp;
    if (!WriteTemp(base + ".png", png, &temp)) {
        return false;
    }
    for (int n = 1; n <= MOST_PER_SECOND; ++n) {
        const std::string path = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        const HostPlaceResult placed = HostPlaceNew(temp, path);
        if (placed == HOST_PLACE_TAKEN) {
            continue;
        }
        if (placed == HOST_PLACE_FAILED) {
            PortNotice("screenshot: cannot create " + path + ": " + HostLastError());
            HostRemove(temp);
            return false;
        }
        PortNotice("screenshot: " + path + (inUserData ? "" : " (this folder has no user_data/)"));
        if (savedPath != nullptr) {
            *savedPath = path;
        }
        return true;
    }
    HostRemove(temp);
    PortNotice("screenshot: too many in one second");
    return false;
}
