// The game window: borderless full screen on the desktop, or as the player chose (the options, Alt+Enter,
// F11, --window) a window of a whole multiple of the logical screen; its icon, the cursor's display
// count and message boxes.
#include <algorithm>
#include <clocale>
#include <string>
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/port/port.h"
#include "platform/report.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_wm.h"

SDL_Window* SdlMainWindow;

#ifdef VELMORA_BUILT_IN_ICON
// The generated sdl_icon_pixels.cpp (the data generator's --icon-source).
extern const int SdlIconSide;
extern const uint8_t SdlIconPixels[];
#endif

namespace {

constexpr uint32_t VIDEO_SYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// Room left around a window for its frame and the desktop's panels.
constexpr int WINDOW_MARGIN = 64;

int BaseWidth = 320;  // the client size the game asked for: the unit of the windowed sizes
int BaseHeight = 240;
bool ControllersOpen;  // the game controller subsystem is held by the window
int CursorCount;       // the cursor's display count: shown while 0 or more
// Where a window manager runs, full screen is its state, asked of SDL; on a bare X server nobody would
// carry out the request, so full screen is simply the window covering the desktop, kept here.
bool WindowManager;
bool CoversDesktop;

void ApplyCursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(CursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
}

int CurrentDisplay() {
    const int display = SdlMainWindow != nullptr ? SDL_GetWindowDisplayIndex(SdlMainWindow) : 0;
    return display < 0 ? 0 : display;
}

// The whole desktop of the window's display.
SDL_Rect DesktopBounds() {
    SDL_Rect bounds{0, 0, BaseWidth, BaseHeight};
    if (SDL_GetDisplayBounds(CurrentDisplay(), &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        SDL_ClearError();
        bounds = SDL_Rect{0, 0, BaseWidth, BaseHeight};
    }
    return bounds;
}

// The largest whole multiple of the base size that fits the usable desktop with a margin.
void WindowedSize(int* width, int* height) {
    SDL_Rect usable{0, 0, BaseWidth + WINDOW_MARGIN, BaseHeight + WINDOW_MARGIN};
    if (SDL_GetDisplayUsableBounds(CurrentDisplay(), &usable) != 0) {
        SDL_ClearError();
    }
    const int scale =
        std::max(1, std::min((usable.w - WINDOW_MARGIN) / BaseWidth, (usable.h - WINDOW_MARGIN) / BaseHeight));
    *width = BaseWidth * scale;
    *height = BaseHeight * scale;
}

// Out of full screen: a window of the largest whole multiple of the base size that fits, centred.
void MakeWindowed() {
    CoversDesktop = false;
    if (WindowManager) {
        SDL_SetWindowFullscreen(SdlMainWindow, 0);
    }
    int width = 0;
    int height = 0;
    WindowedSize(&width, &height);
    SDL_SetWindowSize(SdlMainWindow, width, height);
    const int display = std::max(0, SDL_GetWindowDisplayIndex(SdlMainWindow));
    SDL_SetWindowPosition(SdlMainWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// The game's icon is part of the program, never a file the player could swap: on Windows its resource
// (which SDL gives the window itself), elsewhere compiled in, made by the data generator.
void SetIcon() {
#ifdef VELMORA_BUILT_IN_ICON
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(SdlIconPixels), SdlIconSide,
                                                           SdlIconSide, 32, SdlIconSide * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) {
        SDL_ClearError();
        return;
    }
    SDL_SetWindowIcon(SdlMainWindow, icon);
    SDL_FreeSurface(icon);
#endif
}

// The connection to the X server is gone, and with it the window: the game cannot go on.
[[noreturn]] void DisplayLost(const std::string& what) {
    ReportNote(REPORT_DISPLAY_LOST, nullptr, what.c_str());
    PortAbandon();
}

}  // namespace

bool DevWindowCreate(const char* title, int width, int height) {
    if (SdlMainWindow != nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (!SdlAcquire(VIDEO_SYSTEMS)) {
        return false;
    }
    SdlCatchDisplayErrors(DisplayLost);
    BaseWidth = width;
    BaseHeight = height;
    // Made as a plain window covering the desktop and only then put in full screen, when a window
    // manager is there to carry the request out: on a bare X server the covering window is the full
    // screen.
    const SDL_Rect desktop = DesktopBounds();
    // Made ready for OpenGL where there is OpenGL: otherwise the renderer, which is OpenGL on most
    // machines, has SDL make the window again, and wait again for the window manager.
    const uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const char* name = title != nullptr ? title : "";
    SdlMainWindow = SDL_CreateWindow(name, desktop.x, desktop.y, desktop.w, desktop.h, flags | SDL_WINDOW_OPENGL);
    if (SdlMainWindow == nullptr) {
        SDL_ClearError();
        SdlMainWindow = SDL_CreateWindow(name, desktop.x, desktop.y, desktop.w, desktop.h, flags);
    }
    if (SdlMainWindow == nullptr) {
        std::string text = "SDL_CreateWindow: ";
        text += SDL_GetError();
        DebugOut(text.c_str());
        SdlRelease(VIDEO_SYSTEMS);
        return false;
    }
    SDL_SetWindowMinimumSize(SdlMainWindow, width, height);
    SetIcon();
    WindowManager = SdlWindowManagerRuns(SdlMainWindow);
    CoversDesktop = true;
    if (!PortStartFullscreen()) {
        MakeWindowed();  // the player's choice, or --window
    } else if (WindowManager) {
        SDL_SetWindowFullscreen(SdlMainWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_ShowWindow(SdlMainWindow);
    ApplyCursor();
    // The game reads keys, never text: no input method in the way.
    SDL_StopTextInput();
    // Without controller support the game still runs on the keyboard.
    ControllersOpen = SdlAcquire(SDL_INIT_GAMECONTROLLER);
    return true;
}

void DevWindowSetTitle(const char* title) {
    // On X11 the title becomes a text property through the C library's character type, which knows only
    // ASCII in the "C" locale the game runs in (a dash would drop the whole title): for the length of the
    // call it is UTF-8, where the system has such a locale.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(SdlMainWindow, title);
    if (utf8) {
        std::setlocale(LC_CTYPE, saved.c_str());
    }
}

void DevWindowDestroy() {
    if (SdlMainWindow == nullptr) {
        return;
    }
    SdlDisplayDestroy();
    if (ControllersOpen) {
        SdlInputCloseAll();
        SdlRelease(SDL_INIT_GAMECONTROLLER);
        ControllersOpen = false;
    }
    SDL_DestroyWindow(SdlMainWindow);
    SdlMainWindow = nullptr;
    SdlRelease(VIDEO_SYSTEMS);
}

bool SdlFullscreen() {
    if (SdlMainWindow == nullptr) {
        return false;
    }
    // The window manager may also have taken the window out of full screen by its own means.
    return WindowManager ? (SDL_GetWindowFlags(SdlMainWindow) & SDL_WINDOW_FULLSCREEN) != 0 : CoversDesktop;
}

void SdlToggleFullscreen() {
    if (SdlMainWindow == nullptr) {
        return;
    }
    if (SdlFullscreen()) {
        MakeWindowed();
    } else {
        // Cover the desktop first, for the same reason as at creation.
        const SDL_Rect desktop = DesktopBounds();
        SDL_SetWindowPosition(SdlMainWindow, desktop.x, desktop.y);
        SDL_SetWindowSize(SdlMainWindow, desktop.w, desktop.h);
        CoversDesktop = true;
        if (WindowManager) {
            SDL_SetWindowFullscreen(SdlMainWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
    PortRedraw();
}

void DevToggleFullscreen() { SdlToggleFullscreen(); }

bool DevFullscreen() { return SdlFullscreen(); }

int WinShowCursor(bool show) {
    CursorCount += show ? 1 : -1;
    ApplyCursor();
    return CursorCount;
}

void WinMessageBox(const char* text, const char* caption, int icon) {
    const uint32_t flags = icon == 1 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Without a display there is nobody to show it to; the game goes on as after OK.
    if (SDL_ShowSimpleMessageBox(flags, caption != nullptr ? caption : "", text != nullptr ? text : "",
                                 SdlMainWindow) != 0) {
        SDL_ClearError();
    }
}
