// The one temporary folder the tests make: fresh, named by the running test and the process, removed
// with everything in it when dropped. Tests run side by side in processes of their own (and the normal
// and sanitizer builds at once), so no two folders ever share a name.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora_test {

namespace fs = std::filesystem;

class TempFolder {
public:
    // `tag` names what the folder is for; the running test's name and the process id follow it.
    explicit TempFolder(const std::string& tag = "velmora") {
        static unsigned serial = 0;
        const std::string stem = tag + "-" + RunningTestName() + "-" + std::to_string(::getpid()) + "-";
        // A name another run left behind is passed over.
        for (int attempt = 0; attempt < 1000 && path.empty(); ++attempt) {
            const fs::path name = fs::temp_directory_path() / (stem + std::to_string(serial++));
            std::error_code ec;
            if (fs::create_directory(name, ec)) {
                path = name;
            }
        }
        if (path.empty()) {
            ADD_FAILURE() << "no temporary folder could be made for " << stem;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!previous_.empty()) {
            fs::current_path(previous_, ec);
        }
        if (!path.empty()) {
            fs::remove_all(path, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Makes the folder the working directory until it is dropped, as the game's data folder is (the game
    // reads its files by relative paths).
    void Enter() {
        if (path.empty()) {
            return;  // the failure to make it is already reported
        }
        if (previous_.empty()) {
            previous_ = fs::current_path();
        }
        fs::current_path(path);
    }

    // A file or folder inside, by a name in UTF-8 ("bmp/文字.bmp").
    fs::path operator/(const std::string& name) const { return path / fs::u8path(name); }

    // The place inside of a file the game names by its own path ("bmp\\文字.bmp").
    fs::path GamePath(std::string gamePath) const {
        std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
        return path / fs::u8path(gamePath);
    }

    // Writes a file by the game's path for it, making its folder when there is none.
    void WriteGameFile(const std::string& gamePath, const std::vector<uint8_t>& bytes) const {
        if (path.empty()) {
            return;  // never into the working directory in its place
        }
        const fs::path file = GamePath(gamePath);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path path;  // empty only when the folder could not be made (the test has failed then)

private:
    // "Suite.Test" with anything but letters, digits and dots made a dash, cut short for Windows' paths.
    static std::string RunningTestName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "setup";
        for (char& c : name) {
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') {
                c = '-';
            }
        }
        return name.substr(0, 60);
    }

    fs::path previous_;
};

// A temporary folder that is the working directory while it lives, as the folder a game is started in:
// empty but for user_data/, unless told to leave that out too.
class WorkingFolder : public TempFolder {
public:
    explicit WorkingFolder(const std::string& tag, bool withUserData = true) : TempFolder(tag) {
        if (withUserData) {
            fs::create_directory(path / "user_data");
        }
        Enter();
    }
};

}  // namespace velmora_test
