/*
 * Translates raw keys and pad state into the game's keys and joystick reading through one shared
 * table. Lookups run both ways over Table: from a raw key to the game's key, and from a game key
 * to its raw keys. BindingsSet copies a whole table in, so the next lookup already uses it, and so
 * does a reference obtained earlier from BindingsNow.
 */
#include "platform/port/bindings.h"

namespace {

// Near the middle a stick reads the middle: a quarter of the way from either end is where the game
// starts taking a direction, so play is unchanged, and a resting stick reads the same frame after frame.
constexpr int32_t REST_ZONE = 8000;
constexpr uint32_t AXIS_MIDDLE = 32768;
constexpr uint32_t AXIS_LOW = 0;
constexpr uint32_t AXIS_HIGH = 65535;

Bindings Table = BindingsDefault();

uint32_t AxisReading(int32_t value) {
    // 7999 still reads 32768, while 8000 reads 40768. The two clamps below keep the final sum
    // within 0..65535.
    if (value > -REST_ZONE && value < REST_ZONE) return AXIS_MIDDLE;
    if (value < -32768) return AXIS_LOW;
    if (value > 32767) return AXIS_HIGH;
    return uint32_t(value + 32768);
}

bool Known(KeyCode key) { return key > KEY_NONE && key < KEY_OTHER; }

}  // namespace

Bindings BindingsDefault() {
    Bindings bindings{};
    const struct {
        KeyCode key;
        RawKey raw;
    } defaults[] = {
        {KEY_ESCAPE, RAW_ESCAPE}, {KEY_SPACE, RAW_SPACE}, {KEY_LEFT, RAW_LEFT}, {KEY_RIGHT, RAW_RIGHT},
        {KEY_UP, RAW_UP},         {KEY_DOWN, RAW_DOWN},   {KEY_Z, RAW_Z},       {KEY_X, RAW_X},
    };
    // Fills the first slot only. The second keeps the initialiser's zero, which the lookups take
    // for unused only while RAW_NONE is zero.
    for (const auto& row : defaults) bindings.keys[row.key][0] = row.raw;
    bindings.padButton1 = PAD_SOUTH;
    bindings.padButton2 = PAD_EAST;
    bindings.padPause = PAD_START;
    bindings.padOptions = PAD_BACK;
    return bindings;
}

const Bindings& BindingsNow() { return Table; }

void BindingsSet(const Bindings& bindings) { Table = bindings; }

KeyCode BindingsGameKey(RawKey raw) {
    // Without this test RAW_NONE would match the first unused slot and answer that slot's key.
    if (raw == RAW_NONE) return KEY_OTHER;
    // A raw key bound to two game keys gives the one with the lower KeyCode.
    for (int key = KEY_NONE + 1; key < KEY_OTHER; ++key) {
        for (RawKey bound : Table.keys[key]) {
            if (bound == raw) return KeyCode(key);
        }
    }
    return KEY_OTHER;
}

bool BindingsKeyHeld(KeyCode key) {
    if (!Known(key)) return false;
    for (RawKey bound : Table.keys[key]) {
        if (bound != RAW_NONE && DevRawKeyDown(bound)) return true;
    }
    return false;
}

RawKey BindingsRawKey(KeyCode key) {
    if (!Known(key)) return RAW_NONE;
    for (RawKey bound : Table.keys[key]) {
        if (bound != RAW_NONE) return bound;
    }
    return RAW_NONE;
}

JoyReading BindingsPadReading(const RawPad& pad) {
    JoyReading reading{AxisReading(pad.axisX), AxisReading(pad.axisY), 0};
    if (pad.layout == PAD_PLAIN) {
        reading.buttons = pad.buttons;
        return reading;
    }
    // With opposite directions both down, left wins over right and up over down.
    if ((pad.buttons & PAD_DPAD_LEFT) != 0) {
        reading.x = AXIS_LOW;
    } else if ((pad.buttons & PAD_DPAD_RIGHT) != 0) {
        reading.x = AXIS_HIGH;
    }
    if ((pad.buttons & PAD_DPAD_UP) != 0) {
        reading.y = AXIS_LOW;
    } else if ((pad.buttons & PAD_DPAD_DOWN) != 0) {
        reading.y = AXIS_HIGH;
    }
    if ((pad.buttons & Table.padButton1) != 0) reading.buttons |= 1u;
    if ((pad.buttons & Table.padButton2) != 0) reading.buttons |= 2u;
    return reading;
}
