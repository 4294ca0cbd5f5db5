// Which paths are the save's: every way of writing the save's name, or a name beside it, that
// a command line might give for another output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/SaveFiles.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(SaveFiles, EveryWayOfNamingTheSaveOrAFileBesideItIsTheSaves) {
    SKIP_IN_BROWSER_BUILD("cannot make every kind of link this table needs under Node");
    TempDir dir;
    // Resolving the temp folder first leaves the links made below as the only ones in play.
    const fs::path root = fs::canonical(dir.path());
    fs::create_directory(root / "data");
    fs::create_directory(root / "elsewhere");
    TempDir::Write((root / "data" / "j.db").string(), "save");
    fs::create_directory_symlink(root / "data", root / "linked");
    // Links that point at files that do not exist yet.
    fs::create_symlink(root / "data" / "j.db-journal", root / "elsewhere" / "dangling");
    // A relative target is read from the folder that holds the link, here elsewhere, and not from
    // the working folder, so this one lands in data.
    fs::create_symlink("../data/j.db-wal", root / "elsewhere" / "relative-dangling");
    fs::create_symlink(root / "elsewhere" / "dangling", root / "elsewhere" / "chain");
    // This link points at itself and can never be resolved; the table expects a plain false for
    // it.
    fs::create_symlink(root / "elsewhere" / "loop", root / "elsewhere" / "loop");
    // A hard link has no target to follow: only the file's identity ties it to j.db, which must
    // exist before it can be linked.
    fs::create_hard_link(root / "data" / "j.db", root / "elsewhere" / "hard");

    const fs::path before = fs::current_path();
    // The table's relative names are read from data. The working folder belongs to the whole
    // process, so it is put back at the end.
    fs::current_path(root / "data");
    struct Case {
        const char* out;
        const char* save;
        bool theSaves;
    } cases[] = {
        {"j.db-journal", "j.db", true},
        {"j.db", "j.db", true},
        {"./j.db-wal", "j.db", true},
        {"j.db-shm", "../data/j.db", true},
        {"j.db.lock", "j.db", true},
        {"../linked/j.db-journal", "j.db", true},
        {"j.db-journal", "../linked/./j.db", true},
        {"../elsewhere/dangling", "j.db", true},
        {"../elsewhere/relative-dangling", "j.db", true},
        {"../elsewhere/chain", "../linked/j.db", true},
        {"../elsewhere/hard", "j.db", true},
        {"../elsewhere/../data//j.db-journal", "j.db", true},
        {"j.db-journal.json", "j.db", false},
        {"j.dbx", "j.db", false},
        {"j.db-journal", "other.db", false},
        {"../elsewhere/j.db-journal", "j.db", false},
        {"../elsewhere/loop", "j.db", false},
        {"dump.json", "j.db", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveFiles::Names(c.out, c.save), c.theSaves) << c.out << " against " << c.save;
        // Joining keeps the dots: "../elsewhere/chain" becomes root/data/../elsewhere/chain, which
        // must get the same answer as the relative form.
        const std::string absoluteOut = (root / "data" / c.out).string();
        EXPECT_EQ(SaveFiles::Names(absoluteOut, c.save), c.theSaves) << absoluteOut;
    }
    fs::current_path(before);
}
