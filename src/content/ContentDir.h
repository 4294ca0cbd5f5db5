// Where the game finds its content folder when the command line names none: beside an
// installed binary, else in the source tree the binary was built from.
#pragma once

#include <string>

class ContentDir {
  public:
    ContentDir() = delete;

    /// The folder for this binary: `<prefix>/share/orbfling/content` for an installed
    /// `<prefix>/games/orbfling` or `<prefix>/bin/orbfling` (wherever the prefix was moved to, as
    /// in an unpacked package), else the source tree's `content/` (development), else the folder of
    /// the prefix the build was made for.
    static std::string Default();
    /// The same rule over given places (empty: none): `executable` is the binary's absolute path
    /// and `fromBinary` the content folder relative to the binary's folder. The first place that
    /// is a folder wins; when none is, the one the player is most likely missing: the installed
    /// folder for a binary in a `games/` or `bin/` folder, else the source tree's.
    static std::string Resolve(const std::string& executable, const std::string& fromBinary,
                               const std::string& sourceDir, const std::string& installedDir);
};
