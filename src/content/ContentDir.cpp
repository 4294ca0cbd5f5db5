/*
 * Picks the content folder from three candidates, beside the binary, in the source tree and at the
 * installed place, the first that exists winning. Default gathers them from the system and the
 * build macros; Resolve decides from its arguments and the disk.
 */
#include "content/ContentDir.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#ifdef ORBFLING_SOURCE_CONTENT_DIR
constexpr const char* kSourceDir = ORBFLING_SOURCE_CONTENT_DIR;
#else
constexpr const char* kSourceDir = "";
#endif
#ifdef ORBFLING_CONTENT_FROM_BINARY
constexpr const char* kFromBinary = ORBFLING_CONTENT_FROM_BINARY;
#else
constexpr const char* kFromBinary = "../share/orbfling/content";
#endif
#ifdef ORBFLING_INSTALLED_CONTENT_DIR
constexpr const char* kInstalledDir = ORBFLING_INSTALLED_CONTENT_DIR;
#else
constexpr const char* kInstalledDir = "";
#endif

bool IsFolder(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
}

}  // namespace

std::string ContentDir::Default() {
    // Linux names the running binary here; elsewhere (a browser build) there is no such link
    // and the built-in places decide.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return Resolve(ec ? std::string() : self.string(), kFromBinary, kSourceDir, kInstalledDir);
}

std::string ContentDir::Resolve(const std::string& executable, const std::string& fromBinary,
                                const std::string& sourceDir, const std::string& installedDir) {
    std::string besideBinary;
    bool inBinFolder = false;
    if (!executable.empty() && !fromBinary.empty()) {
        const fs::path folder = fs::path(executable).parent_path();
        // With the default suffix, /opt/game/bin/orbfling gives /opt/game/share/orbfling/content;
        // normalising works on the text alone, so the folder need not exist.
        besideBinary = (folder / fromBinary).lexically_normal().string();
        inBinFolder = folder.filename() == "bin" || folder.filename() == "games";
    }
    const std::string* const places[] = {&besideBinary, &sourceDir, &installedDir};
    for (const std::string* dir : places)
        if (IsFolder(*dir)) return *dir;
    // None of the candidates was found, so the answer is the path Load will report as absent: a
    // binary in bin or games names the place beside it.
    if (inBinFolder) return besideBinary;
    const std::string* const missing[] = {&sourceDir, &installedDir, &besideBinary};
    for (const std::string* dir : missing)
        if (!dir->empty()) return *dir;
    // Reached only when all three candidates are empty.
    return "content";
}
