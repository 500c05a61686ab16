// The icon: the lamp-bearer of the player sheet on a disc of the crypt's floor in his lamp's light,
// darkening towards its rim as the play view does. Drawn from the game's own pictures, so it follows
// them, and at whole-number scales only, so every size stays crisp.
#include "icon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "files.h"
#include "palette.h"
#include "platform/png.h"

namespace {

// The smallest part of the picture that holds all of its non-transparent pixels.
Image Trimmed(const Image& img) {
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (Get(img, x, y) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return MakeImage(0, 0);
    return Crop(img, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The lamp-bearer standing still and facing the viewer: the first cell of the player sheet.
Image Bearer() { return Trimmed(Crop(DrawPlayerSheet(), 0, 0, 32, 32)); }

// The tries counter's small hooded figure with its outline, from the accessory sheet's second row (left
// of the cross). Made to read at a few pixels, it stands in for the bearer where he would not fit.
Image SmallBearer() { return Trimmed(Crop(DrawAccessorySheet(), 0, 16, 16, 16)); }

// A disc of floor filling the square: lit in the middle, dithered into the dark towards the rim,
// transparent outside it.
Image LitDisc(int size) {
    const Image floor = DrawTile(0);
    Image disc = MakeImage(size, size);
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;  // 1 at the rim
            if (r > 1.0) continue;
            const double dark = (r - 0.65) / 0.33;
            // the floor tile centred on the disc (tiles repeat without a seam)
            const uint8_t ground = Get(floor, (x - size / 2 + 16 + 32 * 16) % 32, (y - size / 2 + 16 + 32 * 16) % 32);
            Put(disc, x, y, dark > Bayer4(x, y) ? PAL_OUTLINE : ground);
        }
    return disc;
}

Image Enlarged(const Image& img, int k) {
    Image out = MakeImage(img.w * k, img.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) Put(out, x, y, Get(img, x / k, y / k));
    return out;
}

}  // namespace

Image DrawIconAt(int size) {
    // The picture is drawn at `art` pixels and enlarged `size / art` times: the small figure on the
    // smallest icon, the bearer as the game shows him on 32 and 48 pixels, and the 32-pixel picture
    // enlarged for the others.
    const bool small = size < 32;
    const int art = small || size % 32 != 0 ? size : 32;
    const Image figure = small ? SmallBearer() : Bearer();
    Image img = LitDisc(art);
    Blit(img, (art - figure.w) / 2, (art - figure.h + 1) / 2, figure, 0, 0, figure.w, figure.h, true);
    return Enlarged(img, size / art);
}

Image DrawIcon() { return DrawIconAt(64); }

bool WriteIconTheme(const std::filesystem::path& dir) {
    bool ok = true;
    for (const int size : ICON_SIZES) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(dir / name / "apps", ec);
        const Image icon = DrawIconAt(size);
        const std::vector<uint8_t> rgba = ToRgba(icon, GamePalette(), true);
        ok = WriteFile(dir / name / "apps" / "velmora.png", PngEncodeRgba(rgba.data(), icon.w, icon.h)) && ok;
    }
    return ok;
}

Image DrawMaskableIcon(int size) {
    // The 32-pixel picture enlarged to the largest whole number that keeps the disc within the middle
    // 80 % (a circle of that diameter is what every launcher's shape keeps), on an opaque square.
    const int scale = std::max(1, size * 4 / 5 / 32);
    const Image disc = DrawIconAt(32 * scale);
    Image img = MakeImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(img, x, y, PAL_OUTLINE);
    Blit(img, (size - disc.w) / 2, (size - disc.h) / 2, disc, 0, 0, disc.w, disc.h, true);
    return img;
}

bool WriteWebIcons(const std::filesystem::path& dir) {
    struct WebIcon {
        const char* name;
        Image icon;
    };
    const WebIcon icons[] = {
        {"icon-192.png", DrawIconAt(192)},
        {"icon-512.png", DrawIconAt(512)},
        {"icon-maskable-512.png", DrawMaskableIcon(512)},
    };
    bool ok = true;
    for (const WebIcon& web : icons) {
        const std::vector<uint8_t> rgba = ToRgba(web.icon, GamePalette(), true);
        ok = WriteFile(dir / web.name, PngEncodeRgba(rgba.data(), web.icon.w, web.icon.h)) && ok;
    }
    return ok;
}
