// velmora-sitepack: packs the browser site's data package (the one the page's program is linked with)
// so that it gzips smaller, from the data folder it was made of; the page unpacks it (sitepack.h).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/host.h"
#include "sitepack/sitepack.h"

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "Usage: velmora-sitepack PACKAGE DATA_DIR OUT\n"
    "\n"
    "Writes OUT, the packed form of PACKAGE (the browser's data package, made from DATA_DIR): the samples\n"
    "of each 8-bit sound in DATA_DIR/wave/ as differences, and the blend table (bmp/新半透明パレット.dat)\n"
    "as its upper triangle when it is symmetric. Each of those files must be found in PACKAGE exactly\n"
    "once. Exits with 1, writing nothing, when anything is wrong; 2 for bad arguments.\n";

// The size limit handed to HostReadFile for each input, package and data files alike: 64 << 20 is
// 67,108,864 bytes.
constexpr size_t MAX_BYTES = size_t(64) << 20;

bool ReadWhole(const fs::path& path, std::vector<uint8_t>* out, std::string* error) {
    std::string why;
    if (HostReadFile(path.string(), MAX_BYTES, out, &why) != HOST_OPEN_OK) {
        *error = path.string() + ": " + why;
        return false;
    }
    return true;
}

// Works in stages, reading, planning, encoding and decoding again before the write, so that an
// early return leaves OUT untouched.
bool Run(const fs::path& packagePath, const fs::path& dataDir, const fs::path& outPath, std::string* error) {
    std::vector<uint8_t> package;
    if (!ReadWhole(packagePath, &package, error)) return false;

    std::vector<SitepackFile> files;
    std::error_code failed;
    std::vector<fs::path> sounds;
    // The error_code overloads report through `failed` instead of throwing, on opening the folder
    // and on each step. Subfolders are not entered, and the extension is compared exactly, so
    // `a.WAV` is passed over.
    for (fs::directory_iterator it(dataDir / "wave", failed), end; !failed && it != end; it.increment(failed)) {
        if (it->path().extension() == ".wav") sounds.push_back(it->path());
    }
    // A failed iterator becomes the end one, so without this test a folder read only halfway would
    // pass for a complete one.
    if (failed) {
        *error = (dataDir / "wave").string() + ": " + failed.message();
        return false;
    }
    if (sounds.empty()) {
        *error = (dataDir / "wave").string() + " holds no sounds";
        return false;
    }
    // Directory order is unspecified; sorting keeps the order of the files, and so the first error
    // reported, the same from run to run.
    std::sort(sounds.begin(), sounds.end());
    for (const fs::path& sound : sounds) {
        // The entry goes in with no bytes and is filled in place through back(), which avoids
        // copying the sound.
        files.push_back({fs::relative(sound, dataDir).string(), SITEPACK_WAVE, {}});
        if (!ReadWhole(sound, &files.back().bytes, error)) return false;
    }
    // The u8 literal has the path built from UTF-8, whatever the compiler's narrow encoding is.
    const fs::path table = fs::path("bmp") / fs::path(u8"新半透明パレット.dat");
    files.push_back({table.string(), SITEPACK_TABLE, {}});
    if (!ReadWhole(dataDir / table, &files.back().bytes, error)) return false;

    std::vector<SitepackChange> changes;
    if (!SitepackPlan(package, files, &changes, error)) return false;
    const std::vector<uint8_t> packed = SitepackEncode(package, changes);
    // The form is read back before it is written: what the page makes of it must be the package.
    std::vector<uint8_t> again;
    std::string why;
    // `why` stays empty when decoding succeeds but gives other bytes, hence the optional suffix in
    // the message.
    if (!SitepackDecode(packed, &again, &why) || again != package) {
        *error = "the packed form does not unpack to the package" + (why.empty() ? "" : ": " + why);
        return false;
    }
    if (!HostSafeWriteFile(outPath.string(), packed.data(), packed.size(), &why)) {
        *error = "cannot write " + outPath.string() + ": " + why;
        return false;
    }
    // Only one table is ever planned, so the count for SITEPACK_TRIANGLE is 0 or 1 and serves
    // below as a yes or no.
    const auto count = [&](uint32_t kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const SitepackChange& c) { return c.kind == kind; });
    };
    std::printf("velmora-sitepack: %s: %zu bytes, of %zu; %td of %zu sounds as differences, the blend table %s\n",
                outPath.string().c_str(), packed.size(), package.size(), count(SITEPACK_DELTA), sounds.size(),
                count(SITEPACK_TRIANGLE) ? "as its triangle" : "whole (it is not symmetric)");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string error;
    if (!Run(argv[1], argv[2], argv[3], &error)) {
        std::fprintf(stderr, "velmora-sitepack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
