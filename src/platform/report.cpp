// The last thing the platform did that can explain a failure, and the plain line made from it.
#include "platform/report.h"

#include <filesystem>
#include <system_error>

#include "platform/host/host.h"

namespace {

// Keeps one note of what last happened, which ReportNote overwrites and ReportExplain turns into a
// sentence on request. Two settings shape that sentence: Shown picks its opening words, and
// ShownFolder replaces the working directory in the lines that name a data file. ReportClear
// resets all three.
struct Note {
    ReportKind kind = REPORT_NONE;
    std::string path;  // host path of the data file, relative to the working directory
    std::string detail;
};

Note Last;
bool Shown = false;
std::string ShownFolder;  // the folder named instead of the working directory, when set

// The working directory, where the game's paths start (or the player's folder it stands for).
std::string Folder() {
    if (!ShownFolder.empty()) {
        return ShownFolder;
    }
    // With an error_code a failed lookup does not throw, so the report still gets made, with
    // general words in place of the path.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("the game's folder") : HostPathText(folder);
}

// An empty detail adds nothing, which spares the sentence a bare pair of brackets; "timeout"
// becomes " (timeout)".
std::string WithDetail(const std::string& detail) { return detail.empty() ? std::string() : " (" + detail + ")"; }

}  // namespace

void ReportNote(ReportKind kind, const char* path, const char* detail) {
    // The first of these two kinds stays until ReportClear: a REPORT_DISPLAY_LOST that follows a
    // REPORT_DISPLAY_ERROR is dropped too.
    if (Last.kind == REPORT_DISPLAY_ERROR || Last.kind == REPORT_DISPLAY_LOST) {
        return;
    }
    Last.kind = kind;
    // A std::string must not be assigned a null pointer, so null becomes empty text. The strings
    // are copies, and the caller's buffers may go away afterwards.
    Last.path = path != nullptr ? path : "";
    Last.detail = detail != nullptr ? detail : "";
}

void ReportShown() { Shown = true; }

ReportKind ReportLastKind() { return Last.kind; }

void ReportShowFolder(const std::string& folder) { ShownFolder = folder; }

void ReportClear() {
    Last = Note{};
    Shown = false;
    ShownFolder.clear();
}

std::string ReportExplain() {
    const std::string lead = Shown ? "Velmora stopped" : "Velmora could not start";
    const std::string reinstall = "Reinstall the game, or rebuild its data with scripts/play.sh.";
    switch (Last.kind) {
    // Reached only when no later note replaced the opening, so the file named is the last one
    // noted.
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
    case REPORT_DISPLAY_ERROR:
        return lead + ": its display refused a request of the game's window" + WithDetail(Last.detail) +
               ". Start it again.";
    case REPORT_DISPLAY_LOST:
        return lead + ": the connection to its display was lost" + WithDetail(Last.detail) +
               ". The desktop session or the X server ended under it.";
    // Leaves the switch for the general line at the end, which has no cause to name.
    case REPORT_NONE: break;
    }
    return lead + "; its own messages below tell a developer why.";
}
