// The last thing the platform did that can explain a failure, and the plain line made from it.
#include "platform/report.h"

#include <filesystem>
#include <system_error>

#include "platform/host/host.h"

namespace {

struct Note {
    ReportKind kind = REPORT_NONE;
    std::string path;  // host path of the data file, relative to the working directory
    std::string detail;
};

Note Last;
bool Shown = false;

// The working directory, where the game's paths start.
std::string Folder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("the game's folder") : HostPathText(folder);
}

std::string WithDetail(const std::string& detail) { return detail.empty() ? std::string() : " (" + detail + ")"; }

}  // namespace

void ReportNote(ReportKind kind, const char* path, const char* detail) {
    Last.kind = kind;
    Last.path = path != nullptr ? path : "";
    Last.detail = detail != nullptr ? detail : "";
}

void ReportShown() { Shown = true; }

ReportKind ReportLastKind() { return Last.kind; }

void ReportClear() {
    Last = Note{};
    Shown = false;
}

std::string ReportExplain() {
    const std::string lead = Shown ? "Velmora stopped" : "Velmora could not start";
    const std::string reinstall = "Reinstall the game, or rebuild its data with scripts/play.sh.";
    switch (Last.kind) {
    case REPORT_FILE_OPENED:
        return lead + ": its data file " + Last.path + " in " + Folder() +
               " is damaged or is not one of the game's own files. " + reinstall;
    case REPORT_FILE_MISSING:
        return lead + ": its data file " + Last.path + " is missing from " + Folder() + ". " + reinstall;
    case REPORT_FILE_UNREADABLE:
        return lead + ": its data file " + Last.path + " in " + Folder() + " cannot be read" + WithDetail(Last.detail) +
               ". Make it a readable file, or reinstall the game.";
    case REPORT_WINDOW:
        return lead + ": no window could be opened" + WithDetail(Last.detail) +
               ". Start it from a desktop session (X11 or Wayland).";
    case REPORT_DISPLAY:
        return lead + ": the display could not be set up" + WithDetail(Last.detail) +
               ". Check that the graphics driver works.";
    case REPORT_SOUND:
        return lead + ": the sound output could not be set up" + WithDetail(Last.detail) +
               ". Check the sound settings.";
    case REPORT_MEMORY: return lead + ": the computer ran out of memory. Close other programs and start it again.";
    case REPORT_NONE: break;
    }
    return lead + "; its own messages below tell a developer why.";
}
