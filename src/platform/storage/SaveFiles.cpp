#include "platform/storage/SaveFiles.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Beyond this many links a path is a loop; the rest of it is taken as written.
constexpr int kMaxLinks = 40;

}  // namespace

std::string SaveFiles::Resolve(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    fs::path resolved = absolute.root_path();
    const fs::path relative = absolute.relative_path();
    std::vector<fs::path> rest(relative.begin(), relative.end());
    int links = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        const fs::path part = rest[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        const fs::path next = resolved / part;
        // weakly_canonical would stop at a link that points at nothing yet, and a file made
        // through it lands where it points.
        if (links < kMaxLinks && fs::is_symlink(fs::symlink_status(next, ec))) {
            const fs::path target = fs::read_symlink(next, ec);
            if (!ec) {
                ++links;
                const fs::path inner = target.relative_path();
                std::vector<fs::path> spliced(inner.begin(), inner.end());
                spliced.insert(spliced.end(), rest.begin() + static_cast<long>(i) + 1, rest.end());
                if (target.is_absolute()) resolved = target.root_path();
                rest = std::move(spliced);
                i = static_cast<size_t>(-1);
                continue;
            }
        }
        resolved = next;
    }
    return resolved.string();
}

bool SaveFiles::Names(const std::string& path, const std::string& savePath) {
    if (path.empty() || savePath.empty()) return false;
    const std::string target = Resolve(path);
    // SQLite puts the journal beside the file the save's links lead to; an older one put it
    // beside the link. Both names are the save's.
    std::error_code ec;
    const fs::path absoluteSave = fs::absolute(savePath, ec);
    const std::string bases[] = {Resolve(savePath), ec ? savePath : absoluteSave.string()};
    for (const std::string& base : bases) {
        if (target == Resolve(base)) return true;
        for (const char* side : kSides)
            if (target == Resolve(base + side)) return true;
    }
    // Another name for the same file: a hard link.
    for (const std::string& base : bases) {
        std::error_code same;
        if (fs::equivalent(path, base, same)) return true;
        for (const char* side : kSides)
            if (fs::equivalent(path, base + side, same)) return true;
    }
    return false;
}
