// The options screen: F1, the pad's options button or the browser's touch button opens it over the
// game, which stands still meanwhile. A list of pages on the left (Sound, Keyboard, Pad, Display,
// Brightness, Controls, Quit), the chosen page's rows on the right. The arrows or the d-pad move, the
// game's A chooses, its B goes back, Escape or the options button again closes it. Every change applies
// at once and is kept (options.h).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/port/bindings.h"
#include "platform/port/canvas.h"
#include "platform/port/game_setting.h"
#include "platform/port/options.h"
#include "platform/port/port_internal.h"
#include "platform/port/screens.h"

namespace {

// Draws the options screen over the game's picture and turns keys and pad presses into changes of
// the options. OptionsScreenToggle fills the shared Screen state and hands Draw and OnKey to the
// port layer; pad presses come in through OptionsScreenPad. Both input paths end in Act, which
// moves the focus between the page list and a page's rows, or in TakeKey and TakeButton while a
// row waits for a new binding. Changes go through OptionsChange at once, but files wait for
// OptionsScreenKeep, which has to run after the key's work is done. Drawing keeps nothing between
// frames and reads Screen and OptionsNow afresh.
enum Page : int32_t {
    PAGE_SOUND,
    PAGE_KEYBOARD,
    PAGE_PAD,
    PAGE_DISPLAY,
    PAGE_BRIGHTNESS,
    PAGE_CONTROLS,
    PAGE_QUIT,
    PAGES
};
// In the order of Page, which indexes it; a page added to the enum needs its name here and its
// text in PAGE_ABOUT at the same place, or a null pointer is drawn.
constexpr const char* PAGE_NAMES[PAGES] = {"Sound", "Keyboard", "Pad", "Display", "Brightness", "Controls", "Quit"};

// The rows of the pages that have them.
enum DisplayRow : int32_t { DISPLAY_WINDOW, DISPLAY_SCALING, DISPLAY_SIZE, DISPLAY_ROWS };
constexpr int KEYBOARD_ROWS = OPTION_KEYS + 1;  // the keys, then "Defaults"
constexpr int PAD_ROWS = OPTION_BUTTONS + 1;
// Indexed by OptionKey, so the order has to follow that enum. Give also uses these labels in its
// note about a swap.
constexpr const char* KEY_LABELS[OPTION_KEYS] = {"Up", "Down", "Left", "Right", "A: open", "B: turn", "Pause"};
constexpr const char* BUTTON_LABELS[OPTION_BUTTONS] = {"A: open", "B: turn", "Pause", "Options"};

// What the player does, from a key or a pad button.
enum Action : int32_t { ACT_NONE, ACT_UP, ACT_DOWN, ACT_LEFT, ACT_RIGHT, ACT_CHOOSE, ACT_BACK, ACT_CLOSE };

// The layout, in units of the 320x240 screen.
constexpr int PANEL_X = 16;
constexpr int PANEL_Y = 10;
constexpr int PANEL_W = 288;
constexpr int PANEL_H = 220;
constexpr int LIST_X = 26;
constexpr int LIST_W = 78;
constexpr int BODY_X = 112;
// 16 + 288 - 10 = 294, so the rows' part runs from 112 to 294 and wrapped text has 294 - 112 - 4 =
// 178 units.
constexpr int BODY_RIGHT = PANEL_X + PANEL_W - 10;
constexpr int TOP_Y = 46;
constexpr int LIST_STEP = 14;
constexpr int ROW_STEP = 13;
constexpr int LINE_STEP = 11;
constexpr int DIVIDER_BOTTOM = 196;
constexpr int HINT_Y = 212;
constexpr int BAR_INSET = 3;

// What the drawing and the input share. open has to agree with the port's open screen, so it
// changes together with PortScreenOpen and PortScreenClose. row means something only while inPage
// is set, and capturing applies to that row.
struct State {
    bool open = false;
    int page = PAGE_SOUND;
    bool inPage = false;  // the rows of the page have the focus, else the list
    int row = 0;
    bool capturing = false;  // the row waits for a new key or button
    std::string note;        // one line under the rows: what just happened, or what to do
    int sizeChosen = -1;     // the screen size written into Setting.ini this run: 0, 1, or -1 none yet
    int sizeAsked = -1;      // the screen size to be written at the end of the key's work, or -1
};
// One instance for the whole program: Draw and OnKey are registered with a null user pointer and
// find their state here.
State Screen;

// How many rows can have the focus. Controls answers 0, and Act then refuses to enter the page,
// which also keeps its row arithmetic from taking a remainder by zero.
int Rows(int page) {
    switch (page) {
    case PAGE_SOUND:
    case PAGE_BRIGHTNESS:
    case PAGE_QUIT: return 1;
    case PAGE_KEYBOARD: return KEYBOARD_ROWS;
    case PAGE_PAD: return PAD_ROWS;
    case PAGE_DISPLAY: return DISPLAY_ROWS;
    default: return 0;
    }
}

// Whether left and right change the row's value (else they leave the page and come back to it).
bool HasValue(int page, int row) {
    return page == PAGE_SOUND || page == PAGE_BRIGHTNESS || (page == PAGE_DISPLAY && row < DISPLAY_ROWS);
}

// OptionsKeyName spells keys as SDL does, and SDL calls Enter "Return"; the screen shows the more
// familiar word while the file keeps SDL's.
std::string KeyText(RawKey key) { return key == RAW_ENTER ? "Enter" : OptionsKeyName(key); }

// A pad button as its face or its place says it.
std::string ButtonText(uint32_t button) {
    struct Named {
        uint32_t button;
        const char* text;
    };
    static const Named NAMES[] = {
        {PAD_SOUTH, "A"},
        {PAD_EAST, "B"},
        {PAD_WEST, "X"},
        {PAD_NORTH, "Y"},
        {PAD_BACK, "Back"},
        {PAD_START, "Start"},
        {PAD_LEFT_SHOULDER, "Left shoulder"},
        {PAD_RIGHT_SHOULDER, "Right shoulder"},
        {PAD_LEFT_TRIGGER, "Left trigger"},
        {PAD_RIGHT_TRIGGER, "Right trigger"},
        {PAD_LEFT_STICK, "Left stick"},
        {PAD_RIGHT_STICK, "Right stick"},
    };
    // A button without an entry above falls back to the name the file uses for it.
    for (const Named& named : NAMES) {
        if (named.button == button) return named.text;
    }
    return OptionsButtonName(button);
}

// The screen size the game runs at now, and the one it starts with next time.
bool LargeNow() { return PortShownFrame().width > 320; }
// Until a size has been written in this run, the next start is taken to use the present one. After
// a change from 640x480 to 320x240, sizeChosen is 0 and this answers false while LargeNow still
// answers true.
bool LargeNext() { return Screen.sizeChosen < 0 ? LargeNow() : Screen.sizeChosen == 1; }

// An empty answer means the row has no value, as with "Defaults" and Quit; DrawRow then draws the
// label alone.
std::string ValueText(int page, int row) {
    const Options& options = OptionsNow();
    switch (page) {
    case PAGE_SOUND: return std::to_string(options.volume) + " %";
    case PAGE_BRIGHTNESS:
        // A lift of 2 reads "+2". The string is built from one '+' and the number appended to it.
        return options.brightness == 0 ? "Off" : std::string(1, '+').append(std::to_string(options.brightness));
    case PAGE_KEYBOARD: return row < OPTION_KEYS ? KeyText(options.keys[row]) : "";
    case PAGE_PAD: return row < OPTION_BUTTONS ? ButtonText(options.buttons[row]) : "";
    case PAGE_DISPLAY:
        // Asks the device, not options.fullscreen, because --window and --fullscreen can make the
        // two differ for one run.
        if (row == DISPLAY_WINDOW) return DevFullscreen() ? "Full screen" : "Window";
        if (row == DISPLAY_SCALING) return options.wholeScale ? "Whole number" : "Fill 4:3";
        return LargeNext() ? "640x480" : "320x240";
    default: return "";
    }
}

std::string RowLabel(int page, int row) {
    switch (page) {
    case PAGE_SOUND: return "Volume";
    case PAGE_BRIGHTNESS: return "Brightness";
    case PAGE_QUIT: return "Quit Velmora";
    case PAGE_KEYBOARD: return row < OPTION_KEYS ? KEY_LABELS[row] : "Defaults";
    case PAGE_PAD: return row < OPTION_BUTTONS ? BUTTON_LABELS[row] : "Defaults";
    case PAGE_DISPLAY: return row == DISPLAY_WINDOW ? "View" : row == DISPLAY_SCALING ? "Scaling" : "Screen size";
    default: return "";
    }
}

void Redraw() { PortScreenRedraw(); }

// ---- Changes ------------------------------------------------------------------------------------------

void Close() {
    Screen.open = false;
    Screen.capturing = false;
    PortScreenClose();
}

// A value row stepped left (-1) or right (+1), or chosen (0, as right).
void Step(int page, int row, int by) {
    // OptionsNow gives a const reference, so a change is made on a copy and handed over whole to
    // OptionsChange.
    Options options = OptionsNow();
    const int step = by < 0 ? -1 : 1;
    switch (page) {
    case PAGE_SOUND:
        // Held within 0 to 100: a step up from 100 gives 110 and is cut back to 100, and a
        // hand-written 95 also ends at 100.
        options.volume = std::max(0, std::min(100, options.volume + step * OPTION_VOLUME_STEP));
        OptionsChange(options);
        return;
    case PAGE_BRIGHTNESS:
        options.brightness = std::max(0, std::min(OPTION_BRIGHTNESS_MOST, options.brightness + step));
        OptionsChange(options);
        return;
    case PAGE_DISPLAY:
        if (row == DISPLAY_WINDOW) {
            // With two states to choose from, left and right do the same here; the direction
            // matters for volume and brightness.
            OptionsToggleFullscreen();
        } else if (row == DISPLAY_SCALING) {
            OptionsToggleScaling();
        } else {
            // Only asks for the other size. This runs inside the screen's key function, reached
            // through a pointer, where the browser cannot wait for a file to be written.
            Screen.sizeAsked = LargeNext() ? 0 : 1;  // written by OptionsScreenKeep
        }
        return;
    default: return;
    }
}

// The key or button chosen for a row: one that another row has goes to that row instead, and the note
// says so.
template <typename Value, size_t COUNT>
void Give(Value (&values)[COUNT], int row, Value chosen, const char* const (&labels)[COUNT],
          std::string (*text)(Value)) {
    // The row's old value goes to the row that loses the chosen one, so the values stay all
    // different. With Z on A and X on B, choosing X for A gives B the Z, and the note says "B:
    // turn now has Z."
    const Value old = values[row];
    for (size_t other = 0; other < COUNT; ++other) {
        // The row itself is skipped, so choosing the key it already has changes nothing and leaves
        // no note.
        if (int(other) != row && values[other] == chosen) {
            values[other] = old;
            Screen.note = std::string(labels[other]) + " now has " + text(old) + ".";
        }
    }
    values[row] = chosen;
}

// Both halves of a swap reach OptionsChange in one call, so the bindings are never in use with one
// key on two rows.
void TakeKey(int row, RawKey key) {
    Options options = OptionsNow();
    Give(options.keys, row, key, KEY_LABELS, KeyText);
    OptionsChange(options);
}

void TakeButton(int row, uint32_t button) {
    Options options = OptionsNow();
    Give(options.buttons, row, button, BUTTON_LABELS, ButtonText);
    OptionsChange(options);
}

// The chosen row decides what happens: a value steps up, the last row of Keyboard or Pad restores
// that page's defaults, their other rows start waiting for a binding, and Quit leaves the game.
void Choose() {
    const int page = Screen.page;
    const int row = Screen.row;
    // Cleared before the work, so that a note set further down stays to be read.
    Screen.note.clear();
    if (HasValue(page, row)) {
        Step(page, row, 1);
        return;
    }
    const Options defaults = OptionsDefault();
    Options options = OptionsNow();
    if (page == PAGE_KEYBOARD || page == PAGE_PAD) {
        const bool keys = page == PAGE_KEYBOARD;
        // "Defaults" is the last row: on Keyboard, 7 keys make 8 rows and this is row 7.
        if (row == Rows(page) - 1) {
            if (keys) {
                // Only this page's bindings are copied back; the volume, the display and the other
                // page's bindings stay as the player set them.
                for (int k = 0; k < OPTION_KEYS; ++k) options.keys[k] = defaults.keys[k];
            } else {
                for (int b = 0; b < OPTION_BUTTONS; ++b) options.buttons[b] = defaults.buttons[b];
            }
            OptionsChange(options);
            Screen.note = keys ? "The keys are as at first." : "The buttons are as at first.";
            return;
        }
        // The binding itself is not taken here: the next key press in OnKey, or button press in
        // OptionsScreenPad, ends the wait.
        Screen.capturing = true;
        return;
    }
    if (page == PAGE_QUIT) {
        // The screen closes before the game is given its Escape. Act sees open gone false after
        // this and skips the redraw.
        Close();
        InputGameKey(KEY_ESCAPE, false);
    }
}

// Carries out one action according to where the focus is. In the list, up and down change the
// page; in a page they change the row. Closing works from both.
void Act(Action action) {
    if (action == ACT_CLOSE) {
        Close();
        return;
    }
    const int rows = Rows(Screen.page);
    if (!Screen.inPage) {
        switch (action) {
        // PAGES - 1 is added instead of taking 1 away, so the remainder is never of a negative
        // number: from page 0, (0 + 7 - 1) % 7 is 6, the last page.
        case ACT_UP: Screen.page = (Screen.page + PAGES - 1) % PAGES; break;
        case ACT_DOWN: Screen.page = (Screen.page + 1) % PAGES; break;
        case ACT_RIGHT:
        case ACT_CHOOSE:
            // A page without rows keeps the focus in the list; the row arithmetic below relies on
            // rows being at least 1.
            if (rows > 0) {
                Screen.inPage = true;
                Screen.row = 0;
            }
            break;
        case ACT_BACK: Close(); return;
        // Left has nowhere to go from the list, so it neither clears the note nor redraws.
        default: return;
        }
        Screen.note.clear();
        Redraw();
        return;
    }
    const bool value = HasValue(Screen.page, Screen.row);
    switch (action) {
    case ACT_UP: Screen.row = (Screen.row + rows - 1) % rows; break;
    case ACT_DOWN: Screen.row = (Screen.row + 1) % rows; break;
    case ACT_LEFT:
        // Left lowers a value where there is one and leaves the page elsewhere. From a value row,
        // the way back to the list is the back action.
        if (value) {
            Step(Screen.page, Screen.row, -1);
        } else {
            Screen.inPage = false;
        }
        break;
    case ACT_RIGHT:
        if (value) Step(Screen.page, Screen.row, 1);
        break;
    case ACT_CHOOSE: Choose(); break;
    case ACT_BACK: Screen.inPage = false; break;
    default: return;
    }
    if (!Screen.open) return;  // Quit
    // Choosing and stepping keep the note, since it may tell what they just did; moving to another
    // row or back to the list makes it out of date.
    if (action == ACT_UP || action == ACT_DOWN || action == ACT_BACK) Screen.note.clear();
    Redraw();
}

// ---- Keys and buttons ---------------------------------------------------------------------------------

Action KeyAction(RawKey key) {
    // Turns a raw key into an action, or ACT_NONE when it means nothing to this screen.
    const Bindings& bindings = BindingsNow();
    // The game's own keys as the player bound them first, then the keys every such screen answers to.
    const struct {
        KeyCode game;
        Action action;
    } BOUND[] = {{KEY_Z, ACT_CHOOSE},  {KEY_X, ACT_BACK},    {KEY_UP, ACT_UP},
                 {KEY_DOWN, ACT_DOWN}, {KEY_LEFT, ACT_LEFT}, {KEY_RIGHT, ACT_RIGHT}};
    // The player's bindings win over the fixed keys below: if Backspace is bound to the game's up,
    // it moves up here and does not go back.
    for (const auto& bound : BOUND) {
        for (RawKey raw : bindings.keys[bound.game]) {
            // RAW_NONE in a binding stands for no key, and must not match a key that arrives as
            // RAW_NONE.
            if (raw != RAW_NONE && raw == key) return bound.action;
        }
    }
    // With the game's keys bound elsewhere, the arrows, Enter and Backspace still work the screen
    // unless a binding above has claimed them.
    switch (key) {
    case RAW_UP: return ACT_UP;
    case RAW_DOWN: return ACT_DOWN;
    case RAW_LEFT: return ACT_LEFT;
    case RAW_RIGHT: return ACT_RIGHT;
    case RAW_ENTER: return ACT_CHOOSE;
    case RAW_BACKSPACE: return ACT_BACK;
    case RAW_ESCAPE: return ACT_CLOSE;
    default: return ACT_NONE;
    }
}

// True means the key was dealt with here; false leaves it to the layer.
bool OnKey(RawKey key, bool repeat, void*) {
    if (Screen.capturing) {
        // The key that chose the row may still be held down. Without this, its repeats would be
        // taken at once as the new binding.
        if (repeat) return true;
        if (key == RAW_ESCAPE) {
            Screen.capturing = false;
            Screen.note.clear();
        } else if (Screen.page == PAGE_KEYBOARD && OptionsKeyChoosable(key)) {
            Screen.capturing = false;
            Screen.note.clear();
            TakeKey(Screen.row, key);
        } else if (Screen.page == PAGE_KEYBOARD && key >= RAW_F1 && key <= RAW_F12) {
            Screen.note = "The function keys stay the game's own.";
        } else {
            // Other keys are swallowed while the row waits, so they do not act on the screen. F10
            // to F12 get here from the Pad page, since the branch above takes them on Keyboard,
            // and are passed on to the layer.
            return key != RAW_F10 && key != RAW_F11 && key != RAW_F12;
        }
        Redraw();
        return true;
    }
    const Action action = KeyAction(key);
    if (action == ACT_NONE) return false;  // the layer's own keys (F10, F11, F12) still work
    // Moving and stepping may repeat while a key is held, but choosing, going back and closing
    // happen once a press. The repeat still counts as handled.
    if (repeat && (action == ACT_CHOOSE || action == ACT_BACK || action == ACT_CLOSE)) return true;
    Act(action);
    return true;
}

// The lowest button among the bits.
uint32_t Lowest(uint32_t bits) { return bits & (~bits + 1u); }

// ---- Drawing ------------------------------------------------------------------------------------------

const CanvasInk PLAIN{LOOK_TEXT, LOOK_TEXT, true, LOOK_SHADOW};
const CanvasInk DIM{LOOK_TEXT_DIM, LOOK_TEXT_DIM, false, 0};
const CanvasInk CHOSEN{LOOK_CHOSEN, LOOK_CHOSEN, true, LOOK_SHADOW};
const CanvasInk TITLE{LOOK_TITLE_TOP, LOOK_TITLE_BOTTOM, true, LOOK_SHADOW};

// y is the top of the text, not of the bar: the bar starts 3 units above it and reaches 2 below,
// with a brighter edge one unit wide on the left.
void Bar(const Canvas& canvas, int x, int y, int w) {
    CanvasFill(canvas, x, y - BAR_INSET, w, CANVAS_TEXT_HEIGHT + 2 * BAR_INSET - 1, LOOK_CHOSEN_BAR);
    CanvasFill(canvas, x, y - BAR_INSET, 1, CANVAS_TEXT_HEIGHT + 2 * BAR_INSET - 1, LOOK_EDGE);
}

void Lamp(const Canvas& canvas, int x, int y, CanvasFace face = FACE_TEXT) {
    CanvasText(canvas, x, y, std::string(1, CANVAS_LAMP), face, TITLE);
}

// Painted from back to front: the game dimmed, the plate and its frames, then the title and the
// dividing lines. Another order would cover the earlier parts.
void DrawPanel(const Canvas& canvas) {
    CanvasDim(canvas, 96);
    CanvasFrame(canvas, PANEL_X - 1, PANEL_Y - 1, PANEL_W + 2, PANEL_H + 2, LOOK_EDGE_DARK);
    CanvasFill(canvas, PANEL_X + 1, PANEL_Y + 1, PANEL_W - 2, PANEL_H - 2, LOOK_PLATE, 232);
    CanvasFrame(canvas, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, LOOK_EDGE);
    CanvasFrame(canvas, PANEL_X + 1, PANEL_Y + 1, PANEL_W - 2, PANEL_H - 2, LOOK_EDGE_INNER);
    const char* title = "OPTIONS";
    const int width = CanvasTextWidth(title, FACE_TITLE);
    const int x = (CanvasWidth(canvas) - width) / 2;
    CanvasText(canvas, x, PANEL_Y + 9, title, FACE_TITLE, TITLE);
    Lamp(canvas, x - 18, PANEL_Y + 9, FACE_TITLE);
    Lamp(canvas, x + width + 10, PANEL_Y + 9, FACE_TITLE);
    CanvasFill(canvas, PANEL_X + 10, TOP_Y - 8, PANEL_W - 20, 1, LOOK_EDGE_INNER);
    CanvasFill(canvas, BODY_X - 6, TOP_Y - 2, 1, DIVIDER_BOTTOM - TOP_Y, LOOK_EDGE_INNER);
    CanvasFill(canvas, PANEL_X + 10, HINT_Y - 6, PANEL_W - 20, 1, LOOK_EDGE_INNER);
}

void DrawList(const Canvas& canvas) {
    for (int page = 0; page < PAGES; ++page) {
        const int y = TOP_Y + page * LIST_STEP;
        const bool here = page == Screen.page;
        // The bar and lamp show where the focus is, so they leave the list once a page is entered;
        // the page's name keeps the chosen colour.
        if (here && !Screen.inPage) {
            Bar(canvas, LIST_X - 4, y, LIST_W);
            Lamp(canvas, LIST_X, y);
        }
        CanvasText(canvas, LIST_X + 9, y, PAGE_NAMES[page], FACE_TEXT, here ? CHOSEN : PLAIN);
    }
}

// One row: its label on the left, its value on the right (between arrows when it is chosen and the
// arrows change it).
void DrawRow(const Canvas& canvas, int row, int y) {
    const bool here = Screen.inPage && row == Screen.row;
    if (here) Bar(canvas, BODY_X - 3, y, BODY_RIGHT - BODY_X + 6);
    const CanvasInk& ink = here ? CHOSEN : PLAIN;
    CanvasText(canvas, BODY_X + 2, y, RowLabel(Screen.page, row), FACE_TEXT, ink);
    std::string value = ValueText(Screen.page, row);
    // Only the waiting row shows the prompt in place of its value.
    if (here && Screen.capturing) value = Screen.page == PAGE_KEYBOARD ? "press a key" : "press a button";
    if (value.empty()) return;
    if (here && HasValue(Screen.page, row)) value = "< " + value + " >";
    // Aligned to the right by the finished text's width, so the arrows have to be added before it
    // is measured: "< 70 % >" ends where "70 %" would.
    CanvasText(canvas, BODY_RIGHT - 2 - CanvasTextWidth(value, FACE_TEXT), y, value, FACE_TEXT, ink);
}

// The text in lines that fit the page's width, broken at spaces; answers the y under the last line.
int DrawWrapped(const Canvas& canvas, int y, const std::string& text, const CanvasInk& ink) {
    const int width = BODY_RIGHT - BODY_X - 4;
    std::string line;
    size_t start = 0;
    // Runs once even for an empty text, whose one empty word draws nothing and leaves y as it was.
    // After the last word start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word is moved down only when the line already holds something. A single word wider
        // than the page therefore gets its own line and is not broken.
        if (!line.empty() && CanvasTextWidth(longer, FACE_TEXT) > width) {
            CanvasText(canvas, BODY_X + 2, y, line, FACE_TEXT, ink);
            y += LINE_STEP;
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        CanvasText(canvas, BODY_X + 2, y, line, FACE_TEXT, ink);
        y += LINE_STEP;
    }
    return y;
}

// Ten steps of the volume as a row of blocks.
void DrawVolume(const Canvas& canvas, int y) {
    const int steps = 100 / OPTION_VOLUME_STEP;
    const int lit = OptionsNow().volume / OPTION_VOLUME_STEP;
    // 178 / 10 gives blocks 17 units apart and 14 wide. They stand on one base line at y + 14 and
    // grow from 4 to 13 high; at 70 per cent the first seven are lit.
    const int w = (BODY_RIGHT - BODY_X - 4) / steps;
    for (int i = 0; i < steps; ++i) {
        const int h = 4 + i;
        CanvasFill(canvas, BODY_X + 2 + i * w, y + 14 - h, w - 3, h, i < lit ? LOOK_TITLE_BOTTOM : LOOK_EDGE_INNER);
    }
}

// Dark greys as the window shows them now: what the lift does to the darkest tones.
void DrawSwatches(const Canvas& canvas, int y) {
    constexpr int COUNT = 8;
    const int w = (BODY_RIGHT - BODY_X - 4) / COUNT;
    for (int i = 0; i < COUNT; ++i) {
        // Eight greys from 0 to 70 in steps of 10, each passed through the present lift. The same
        // value in all three colour bytes keeps them grey.
        const uint32_t v = PictureLiftOf(uint8_t(i * 10));
        CanvasFill(canvas, BODY_X + 2 + i * w, y, w - 2, 14, v << 16 | v << 8 | v);
    }
    CanvasFrame(canvas, BODY_X + 1, y - 1, COUNT * w, 16, LOOK_EDGE_INNER);
}

// What each key and button does now, from the bindings: a table of the action and its keys.
void DrawControls(const Canvas& canvas, int y) {
    const Options& o = OptionsNow();
    const auto key = [&](OptionKey k) { return KeyText(o.keys[k]); };
    const auto button = [&](OptionButton b) { return ButtonText(o.buttons[b]); };
    const std::string rows[][2] = {
        {"Walk", key(OPTION_UP) + " " + key(OPTION_DOWN) + " " + key(OPTION_LEFT) + " " + key(OPTION_RIGHT)},
        {"Open, start", key(OPTION_A)},
        {"Turn (held)", key(OPTION_B)},
        {"Pause", key(OPTION_PAUSE)},
        {"Quit", "Escape"},
        {"Options", "F1"},
        {"Scaling", "F10"},
        {"Full screen", "F11, Alt+Enter"},
        {"Screenshot", "F12"},
        {"Pad: walk", "d-pad, left stick"},
        {"Open, turn", button(OPTION_PAD_A) + ", " + button(OPTION_PAD_B)},
        {"Pause", button(OPTION_PAD_PAUSE)},
        {"Options", button(OPTION_PAD_OPTIONS)},
    };
    // The index of "Pad: walk", the first pad row, which gets a small gap above it. It has to move
    // when a keyboard row is added or removed. The 13 rows and the gap take 13 * 11 + 4 = 147
    // units, from 46 to 193, just above the divider's limit of 196.
    constexpr int PAD_ROWS_FROM = 9;
    constexpr int KEYS_X = BODY_X + 72;
    int row = 0;
    for (const auto& line : rows) {
        if (row++ == PAD_ROWS_FROM) y += 4;
        CanvasText(canvas, BODY_X + 2, y, line[0], FACE_TEXT, DIM);
        CanvasText(canvas, KEYS_X, y, line[1], FACE_TEXT, PLAIN);
        y += LINE_STEP;
    }
}

// The middle of the game's picture, around the player, undimmed: the brightness as the window shows it.
constexpr int PREVIEW_W = BODY_RIGHT - BODY_X - 4;
constexpr int PREVIEW_H = 64;
// With a width of 178 and a height of 64, the cut starts at 71, 88 and so has its middle at 160,
// 120, the centre of the 320x240 screen.
constexpr int PREVIEW_FROM_X = 160 - PREVIEW_W / 2;
constexpr int PREVIEW_FROM_Y = 120 - PREVIEW_H / 2;

// Copies the pixels out before the panel is painted over them. The cut is counted in real pixels,
// so at scale 2 it is 356 by 128.
std::vector<uint32_t> TakePreview(const Canvas& canvas) {
    const int s = canvas.scale;
    std::vector<uint32_t> out;
    out.reserve(size_t(PREVIEW_W * s) * size_t(PREVIEW_H * s));
    for (int y = PREVIEW_FROM_Y * s; y < (PREVIEW_FROM_Y + PREVIEW_H) * s; ++y) {
        const uint32_t* row = canvas.pixels + size_t(y) * size_t(canvas.width) + size_t(PREVIEW_FROM_X * s);
        out.insert(out.end(), row, row + PREVIEW_W * s);
    }
    return out;
}

void DrawPreview(const Canvas& canvas, int y, const std::vector<uint32_t>& preview) {
    const int s = canvas.scale;
    const int w = PREVIEW_W * s;
    // Nothing is drawn when the copy does not have the size this scale needs, or when the preview
    // would run past the bottom of the picture; the copying below relies on both.
    if (preview.size() != size_t(w) * size_t(PREVIEW_H * s) || (y + PREVIEW_H) * s > canvas.height) return;
    CanvasFrame(canvas, BODY_X + 1, y - 1, PREVIEW_W + 2, PREVIEW_H + 2, LOOK_EDGE);
    for (int row = 0; row < PREVIEW_H * s; ++row) {
        uint32_t* to = canvas.pixels + size_t(y * s + row) * size_t(canvas.width) + size_t((BODY_X + 2) * s);
        std::copy_n(preview.data() + size_t(row) * size_t(w), w, to);
    }
}

// A few words on what the page does, under its rows.
const char* PAGE_ABOUT[PAGES] = {
    "The loudness of every sound the game makes.",
    "A key that another row has swaps with it. Escape and F1 to F12 stay the game's own.",
    "For game controllers. A button that another row has swaps with it.",
    "F11 and F10 switch the view and the scaling too.",
    "A lift of the darkest colours, for dim screens and bright rooms. Only the window shows it.",
    "",
    "Ends the game at once, as Escape does.",
};

// y runs down the page, each part starting where the one before ended, so a longer list of rows or
// a longer text pushes the rest down.
void DrawBody(const Canvas& canvas, const std::vector<uint32_t>& preview) {
    const int page = Screen.page;
    int y = TOP_Y;
    if (page == PAGE_CONTROLS) {
        DrawControls(canvas, y);
        return;
    }
    for (int row = 0; row < Rows(page); ++row, y += ROW_STEP) DrawRow(canvas, row, y);
    y += 5;
    if (page == PAGE_SOUND) {
        DrawVolume(canvas, y);
        y += 22;
    } else if (page == PAGE_BRIGHTNESS) {
        DrawSwatches(canvas, y);
        y += 22;
    }
    y = DrawWrapped(canvas, y, PAGE_ABOUT[page], DIM);
    if (page == PAGE_BRIGHTNESS) DrawPreview(canvas, y + 4, preview);
    if (!Screen.note.empty()) DrawWrapped(canvas, y + 4, Screen.note, CHOSEN);
}

// The names come from the present options, so the hint follows a new binding at the next redraw.
// While a row waits, it tells how to keep the old one instead.
void DrawHint(const Canvas& canvas) {
    const Options& o = OptionsNow();
    std::string hint;
    if (Screen.capturing) {
        hint = Screen.page == PAGE_KEYBOARD ? "Any key but F1-F12; Escape keeps the old one"
                                            : "Any button; the d-pad keeps the old one";
    } else {
        hint = KeyText(o.keys[OPTION_A]) + "/" + ButtonText(o.buttons[OPTION_PAD_A]) + " choose   " +
               KeyText(o.keys[OPTION_B]) + "/" + ButtonText(o.buttons[OPTION_PAD_B]) + " back   F1/" +
               ButtonText(o.buttons[OPTION_PAD_OPTIONS]) + " close";
    }
    const int width = CanvasTextWidth(hint, FACE_TEXT);
    CanvasText(canvas, (CanvasWidth(canvas) - width) / 2, HINT_Y, hint, FACE_TEXT, DIM);
}

void Draw(uint32_t* pixels, int width, int height, const PortPixelFormat& format, void*) {
    const Canvas canvas = CanvasOf(pixels, width, height, format);
    if (CanvasWidth(canvas) < 320 || CanvasHeight(canvas) < 240) return;  // no room: the game's picture alone
    // Taken before DrawPanel, which dims the picture and covers it. Other pages do without the
    // copy.
    const std::vector<uint32_t> preview =
        Screen.page == PAGE_BRIGHTNESS ? TakePreview(canvas) : std::vector<uint32_t>();
    DrawPanel(canvas);
    DrawList(canvas);
    DrawBody(canvas, preview);
    DrawHint(canvas);
}

}  // namespace

void OptionsScreenToggle() {
    if (Screen.open) {
        Close();
        return;
    }
    // Opened again on the page it was left on, its list chosen.
    State again;
    again.open = true;
    again.page = Screen.page;
    // The size already written is carried over, or the Display page would show the running size
    // again after the screen is reopened.
    again.sizeChosen = Screen.sizeChosen;
    // Replaces the whole state before PortScreenOpen, so that the callbacks find it ready and no
    // old focus, note or waiting row is left.
    Screen = again;
    PortScreenOpen(PortScreen{Draw, OnKey, nullptr});
}

bool OptionsScreenShown() { return Screen.open; }

// Takes the pressed buttons as bits, several of which may be set in one call.
void OptionsScreenPad(uint32_t pressed) {
    if (!Screen.open) return;
    const Options& options = OptionsNow();
    const uint32_t dpad = PAD_DPAD_UP | PAD_DPAD_DOWN | PAD_DPAD_LEFT | PAD_DPAD_RIGHT;
    if (Screen.capturing) {
        if (Screen.page == PAGE_PAD && (pressed & ~dpad) != 0) {
            // When several buttons go down together, the lowest bit is taken: from 1100 it is
            // 0100. The d-pad bits are masked out first, as they cannot be chosen.
            const uint32_t button = Lowest(pressed & ~dpad);
            // A button that may not be chosen leaves the row waiting.
            if (!OptionsButtonChoosable(button)) return;
            Screen.capturing = false;
            Screen.note.clear();
            TakeButton(Screen.row, button);
        } else if ((pressed & dpad) != 0) {
            Screen.capturing = false;
            Screen.note.clear();
        } else {
            return;
        }
        Redraw();
        return;
    }
    // The buttons are copied into the table before any action runs, so restoring the defaults in
    // the middle of the loop does not change what the remaining bits mean.
    const struct {
        uint32_t button;
        Action action;
    } BUTTONS[] = {
        {options.buttons[OPTION_PAD_OPTIONS], ACT_CLOSE},
        {options.buttons[OPTION_PAD_A], ACT_CHOOSE},
        {options.buttons[OPTION_PAD_B], ACT_BACK},
        {PAD_DPAD_UP, ACT_UP},
        {PAD_DPAD_DOWN, ACT_DOWN},
        {PAD_DPAD_LEFT, ACT_LEFT},
        {PAD_DPAD_RIGHT, ACT_RIGHT},
    };
    for (const auto& known : BUTTONS) {
        if ((pressed & known.button) == 0) continue;
        Act(known.action);
        // Closing ends the loop, so buttons pressed in the same moment do not act on a closed
        // screen. ACT_CLOSE stands first in the table and so wins over the others.
        if (!Screen.open) return;
    }
}

// Does the file work that the key functions put off, and has to be called directly, after them,
// not through a pointer.
void OptionsScreenKeep() {
    if (Screen.sizeAsked >= 0) {
        const bool large = Screen.sizeAsked == 1;
        // Cleared before the write, so a failed write is reported once and not tried again at each
        // later key.
        Screen.sizeAsked = -1;
        std::string why;
        if (SettingWrite(large, &why)) {
            // Set only after a successful write; on failure the row goes on showing the size that
            // was to be used before.
            Screen.sizeChosen = large ? 1 : 0;
            // Going back to the size the game is running at needs no restart, so the note is
            // emptied.
            Screen.note = large == LargeNow() ? "" : "The screen size changes at the next start.";
        } else {
            Screen.note = "Setting.ini not written: " + why;
        }
        // The key's own redraw came before the write, so the new size and the note need another
        // one.
        Redraw();
    }
    OptionsKeep();
}

// Puts back the first state, forgetting also the last page and the size chosen in this run, which
// OptionsScreenToggle would carry over.
void OptionsScreenReset() { Screen = State{}; }
