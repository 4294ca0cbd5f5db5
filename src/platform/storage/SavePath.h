// Where the save database lives when the command line names none: the user's data folder.
#pragma once

#include <string>

class SavePath {
  public:
    SavePath() = delete;

    /// $XDG_DATA_HOME/orbfling/save.db, else $HOME/.local/share/orbfling/save.db, else the home
    /// folder of the user's account; "orbfling-save.db" in the working folder as a last resort.
    static std::string Default();
    /// The same rule over given values (nullptr or empty: unset); a relative XDG_DATA_HOME is
    /// ignored, as the XDG rules ask. `accountHome` is the home folder of the user's account.
    static std::string Resolve(const char* xdgDataHome, const char* home, const char* accountHome);
};
