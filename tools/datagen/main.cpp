// velmora-datagen OUTDIR [--contact-sheet FILE.png] [--stages DIR] [--icons DIR]
// velmora-datagen --icon-source FILE.cpp
// velmora-datagen --port-font FILE
//
// Writes all of the game's data into OUTDIR, the folder the game runs from: the nine pictures and the
// translucency table under bmp/, the eleven sounds under wave/, the five stages under data/,
// Setting.ini when there is none (an existing one is the player's), an empty user_data/ (whatever it
// holds is left alone) and the window icon under icon/ (also as a Windows icon file); with --icons, the
// icon at every size of the desktop's icon theme too, in DIR/NxN/apps/. With --icon-source alone, only
// the window icon as a C++ source, which the desktop program is built with (it reads no icon file); with
// --port-font alone, only the port's letters, as C++ data the port layer is built with (port_font.h).
// The same bytes every run. Only the files it writes are replaced; nothing else is touched.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "art.h"
#include "contact.h"
#include "files.h"
#include "halfblend.h"
#include "icon.h"
#include "platform/png.h"
#include "port_font.h"
#include "sounds.h"
#include "stages.h"

#ifndef VELMORA_STAGE_SOURCES
#define VELMORA_STAGE_SOURCES "stages"
#endif

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velmora-datagen OUTDIR [--contact-sheet FILE.png] [--stages DIR] [--icons DIR]\n"
                 "       velmora-datagen --icon-source FILE.cpp\n"
                 "       velmora-datagen --port-font FILE\n");
    return 2;
}

bool MakeDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "velmora-datagen: cannot make folder %s\n", dir.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, contact, icons, iconSource, portFont, stageDir = VELMORA_STAGE_SOURCES;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--contact-sheet" && i + 1 < argc)
            contact = argv[++i];
        else if (a == "--stages" && i + 1 < argc)
            stageDir = argv[++i];
        else if (a == "--icons" && i + 1 < argc)
            icons = argv[++i];
        else if (a == "--icon-source" && i + 1 < argc)
            iconSource = argv[++i];
        else if (a == "--port-font" && i + 1 < argc)
            portFont = argv[++i];
        else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else
            return Usage();
    }
    if (!portFont.empty()) {
        if (!out.empty() || !contact.empty() || !icons.empty() || !iconSource.empty()) return Usage();
        return WritePortFont(portFont) ? 0 : 1;
    }
    if (!iconSource.empty()) {
        if (!out.empty() || !contact.empty() || !icons.empty()) return Usage();
        const Image icon = DrawIcon();
        return WriteFile(iconSource, EncodeIconSource(icon.w, ToRgba(icon, GamePalette(), true))) ? 0 : 1;
    }
    if (out.empty()) return Usage();

    // Read and check the stages first: a bad map stops the run before anything is written.
    std::vector<StageSource> stages;
    for (int n = 1; n <= 5; ++n) {
        StageSource st;
        std::string error;
        if (!ReadStageText(stageDir / ("stage" + std::to_string(n) + ".txt"), st, error)) {
            std::fprintf(stderr, "velmora-datagen: %s\n", error.c_str());
            return 1;
        }
        stages.push_back(st);
    }

    for (const char* sub : {"bmp", "wave", "data", "icon", "user_data"})
        if (!MakeDir(out / sub)) return 1;

    const Palette& pal = GamePalette();
    struct Picture {
        const char8_t* name;
        Image (*draw)();
    };
    const Picture pictures[] = {
        {u8"文字.bmp", DrawLetterSheet},          {u8"マップチップ.bmp", DrawMapChips},
        {u8"キャラ.bmp", DrawPlayerSheet},        {u8"敵キャラ.bmp", DrawEnemySheet},
        {u8"アクセサリ.bmp", DrawAccessorySheet}, {u8"タイトル.bmp", DrawTitlePicture},
        {u8"固定文字.bmp", DrawFixedTexts},       {u8"円形マスク.bmp", DrawCircleMask},
    };
    bool ok = true;
    for (const Picture& p : pictures) ok = WriteFile(out / "bmp" / fs::path(p.name), EncodeBmp(p.draw(), pal)) && ok;
    const Bytes blend = BuildHalfBlendTable(pal);
    ok = WriteFile(out / "bmp" / fs::path(u8"新半透明パレット.dat"), blend) && ok;

    for (int id = 0; id < SOUND_COUNT; ++id)
        ok = WriteFile(out / "wave" / fs::path(SoundFileName(id)), EncodeWav(MakeSound(id), 22050)) && ok;

    const char8_t* stageNames[5] = {u8"ステージ１.bgd", u8"ステージ２.bgd", u8"ステージ３.bgd", u8"ステージ４.bgd",
                                    u8"ステージ５.bgd"};
    for (int n = 0; n < 5; ++n)
        ok = WriteFile(out / "data" / fs::path(stageNames[n]), EncodeStage(stages[static_cast<size_t>(n)])) && ok;

    // The display setting is the player's choice once it exists: written only when there is none.
    const std::string setting = "Display=0\n";
    std::error_code settingError;
    if (!fs::exists(out / "Setting.ini", settingError) && !settingError) {
        ok = WriteFile(out / "Setting.ini", Bytes(setting.begin(), setting.end())) && ok;
    }

    const Image icon = DrawIcon();
    ok = WriteFile(out / "icon" / "velmora.bmp", EncodeBmp(icon, pal)) && ok;
    const std::vector<uint8_t> iconRgba = ToRgba(icon, pal, true);
    ok = WriteFile(out / "icon" / "velmora.png", PngEncodeRgba(iconRgba.data(), icon.w, icon.h)) && ok;
    // The Windows programs carry the icon in their own files, at the sizes Windows shows.
    ok = WriteFile(out / "icon" / "velmora.ico", EncodeIco(icon.w, icon.h, iconRgba, {16, 24, 32, 48, 64})) && ok;

    if (!icons.empty()) ok = WriteIconTheme(icons) && ok;
    if (!contact.empty()) ok = WriteContactSheet(contact, stages, blend) && ok;
    return ok ? 0 : 1;
}
