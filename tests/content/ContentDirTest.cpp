#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ContentDir.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFromBinary = "../share/orbfling/content";

}  // namespace

TEST(ContentDir, PrefersTheInstalledFolderThenTheSourceTreeThenTheConfiguredPrefix) {
    TempDir dir;
    // An unpacked package, a build tree beside the sources, and the prefix the build was for.
    const std::string moved = dir / "root/usr";
    const std::string source = dir / "src/content";
    const std::string prefix = dir / "usr/share/orbfling/content";
    fs::create_directories(moved + "/games");
    fs::create_directories(moved + "/share/orbfling/content");
    fs::create_directories(source);
    fs::create_directories(prefix);
    const std::string gone = dir / "gone";

    struct Case {
        std::string executable;
        std::string source;
        std::string installed;
        std::string expected;
    };
    const Case cases[] = {
        {moved + "/games/orbfling", source, prefix, moved + "/share/orbfling/content"},
        {dir / "src/build/debug/orbfling", source, prefix, source},
        {dir / "src/build/debug/orbfling", gone, prefix, prefix},
        // No /proc (a browser build): the built-in places alone.
        {"", source, prefix, source},
        // Nothing there: the message names the folder the player is most likely missing.
        {dir / "opt/games/orbfling", gone, gone + "2", dir / "opt/share/orbfling/content"},
        {dir / "opt/bin/orbfling", gone, gone + "2", dir / "opt/share/orbfling/content"},
        {dir / "src/build/debug/orbfling", gone, gone + "2", gone},
        {dir / "src/build/debug/orbfling", "", "", dir / "src/build/share/orbfling/content"},
        {"", "", "", "content"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentDir::Resolve(c.executable, kFromBinary, c.source, c.installed), c.expected)
            << c.executable << " | " << c.source << " | " << c.installed;
}

TEST(ContentDir, ThisBuildFindsTheSourceTreesContent) {
    // The tests run from the build tree, which has no installed content beside it.
    EXPECT_TRUE(fs::is_directory(ContentDir::Default())) << ContentDir::Default();
}
