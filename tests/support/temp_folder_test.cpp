// The tests' temporary folder: every one fresh and apart, gone with all it holds at the end, and the
// working directory given back, or the next test would run in a folder that no longer exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_builders.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EachIsFreshAndApartAndGoesWithWhatItHolds) {
    const fs::path before = fs::current_path();
    fs::path first;
    fs::path second;
    {
        velmora_test::TempFolder a("velmora-support");
        velmora_test::TempFolder b("velmora-support");
        first = a.path;
        second = b.path;
        ASSERT_TRUE(fs::is_directory(first));
        ASSERT_NE(first, second) << "two folders of one test share a name";
        EXPECT_TRUE(fs::is_empty(first));
        EXPECT_NE(first.filename().string().find("TempFolder.EachIsFreshAndApartAndGoesWithWhatItHolds"),
                  std::string::npos)
            << "the folder does not say which test made it: " << first;

        a.Enter();
        EXPECT_TRUE(fs::equivalent(fs::current_path(), first));
        a.WriteGameFile("bmp\\深い\\a.bmp", FlatBitmap(2, 2, 7));
        EXPECT_EQ(fs::file_size(a.GamePath("bmp\\深い\\a.bmp")), FlatBitmap(2, 2, 7).size());
        EXPECT_TRUE(fs::exists(fs::u8path("bmp/深い/a.bmp"))) << "written where the game looks, by its path";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(fs::current_path(), before);
}

TEST(TempFolder, AWorkingFolderHoldsAnEmptyUserDataUnlessToldNot) {
    const fs::path before = fs::current_path();
    for (const bool withUserData : {true, false}) {
        SCOPED_TRACE(withUserData);
        velmora_test::WorkingFolder folder("velmora-support", withUserData);
        EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.path));
        EXPECT_EQ(fs::is_directory("user_data"), withUserData);
    }
    EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
