/*
 * Picks the save's path from the environment or the account's home folder: Default gathers the
 * inputs, Resolve chooses among them and creates no folder.
 */
#include "platform/storage/SavePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

bool IsSet(const char* value) { return value && *value; }

}  // namespace

std::string SavePath::Default() {
    // getpwuid gives null for a user without an entry; Resolve then takes that home as unset.
    const passwd* account = getpwuid(getuid());
    return Resolve(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                   account ? account->pw_dir : nullptr);
}

std::string SavePath::Resolve(const char* xdgDataHome, const char* home, const char* accountHome) {
    namespace fs = std::filesystem;
    fs::path dataHome;
    // A relative value such as "data" falls through to the HOME branch.
    if (IsSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute()) {
        dataHome = xdgDataHome;
    } else if (IsSet(home)) {
        dataHome = fs::path(home) / ".local" / "share";
    } else if (IsSet(accountHome)) {
        dataHome = fs::path(accountHome) / ".local" / "share";
    } else {
        return "orbfling-save.db";
    }
    return (dataHome / "orbfling" / "save.db").string();
}
