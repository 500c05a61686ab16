// A fresh folder that is the working directory while it lives, as the game's data folder would be. Its
// name carries the process id: tests run side by side, each in a process of its own.
#pragma once
#include <unistd.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

class TempFolder {
public:
    explicit TempFolder(const std::string& name, bool withUserData = true)
        : path_(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()))),
          previous_(std::filesystem::current_path()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(withUserData ? path_ / "user_data" : path_);
        EXPECT_EQ(chdir(path_.c_str()), 0);
    }
    ~TempFolder() {
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        std::filesystem::remove_all(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
