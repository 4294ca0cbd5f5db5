/*
 * Exercises the two layers of reading content: opening a file, where unsuitable paths are refused
 * with a message that starts with the path, and reading one number from parsed JSON, where a bad
 * value marks the file as failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ContentEntry.h"
#include "content/ContentFile.h"
#include "support/TempDir.h"

TEST(ContentFile, AFolderOrADeviceIsNamedAsSuchAndAHugeFileIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir / "tunables.json");
    const std::string huge = dir / "huge.json";
    TempDir::Write(huge, "");
    // Resizing makes the file one byte over the limit, the smallest size that must be refused,
    // without writing the contents out.
    std::filesystem::resize_file(huge, ContentFile::kMaxBytes + 1);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir / "tunables.json", "is a folder, not a file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is over 4 MB"},
    };
    for (const auto& c : cases) {
        ContentFile file(c.path);
        EXPECT_FALSE(file.Read()) << c.path;
        EXPECT_EQ(file.error(), c.path + ": " + c.error);
    }
}

// A real is checked as the float the game keeps: what narrowing takes to 0 or to infinity is
// out of range, whatever the double was.
TEST(ContentEntry, RealsAreCheckedAfterNarrowingToFloat) {
    // As a float 1e-300 becomes 0 and 1e39 exceeds the largest finite value, about 3.4e38, while
    // 1e-30 still fits.
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"v": 1e-300})", false}, {R"({"v": 1e39})", false}, {R"({"v": -1e-300})", false},
        {R"({"v": 1e-30})", true},   {R"({"v": 2.5})", true},
    };
    for (const auto& c : cases) {
        ContentFile file("t.json");
        ASSERT_TRUE(file.Parse(c.json));
        ContentEntry entry(file, &file.root(), "");
        const float v = entry.Real("v", RealRange::Positive());
        EXPECT_EQ(!file.failed(), c.ok) << c.json << " " << file.error();
        if (c.ok) {
            EXPECT_GT(v, 0.0f);
        }
    }
}
