/*
 * Checks the order in which the save's location is chosen: an absolute XDG folder, then the home
 * folder, then the account's folder, and at last a bare file name in the working directory. An
 * empty string counts as unset.
 */
#include <gtest/gtest.h>

#include "platform/storage/SavePath.h"

TEST(SavePath, FollowsTheDataFolderRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/ada", "/home/acct", "/data/orbfling/save.db"},
        {nullptr, "/home/ada", "/home/acct", "/home/ada/.local/share/orbfling/save.db"},
        {"", "/home/ada", nullptr, "/home/ada/.local/share/orbfling/save.db"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/data", "/home/ada", nullptr, "/home/ada/.local/share/orbfling/save.db"},
        {nullptr, "", "/home/acct", "/home/acct/.local/share/orbfling/save.db"},
        {nullptr, nullptr, nullptr, "orbfling-save.db"},
    };
    // Streaming a null char pointer is undefined, hence the printed word.
    for (const Case& c : cases)
        EXPECT_EQ(SavePath::Resolve(c.xdg, c.home, c.account), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}
