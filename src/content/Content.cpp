/*
 * Load turns a folder into one immutable Content or a single error line, stopping at the first
 * problem. It first rejects unknown JSON files, then walks the reader table, where each file is
 * parsed, read into the shared object and folded into its hash, and last runs the checks that span
 * files. Those checks need every reader to have finished, and take the parsed files as well.
 */
#include "content/Content.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "content/ContentDir.h"
#include "content/ContentFile.h"
#include "content/ContentReaders.h"
#include "content/CrossFileChecks.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

uint64_t Fnv1a(uint64_t hash, std::string_view bytes) {
    // Zero stands for a chain not yet begun, which is how Content::hash starts; later calls
    // continue from the hash passed in.
    if (hash == 0) hash = kFnvOffset;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    // The name's end: "ab" + "c" must not hash as "a" + "bc".
    hash ^= 0xffu;
    return hash * kFnvPrime;
}

}  // namespace

const std::vector<std::string_view>& Content::FileNames() {
    // Built once, on first use, and sorted by name; Load itself reads in the table's order.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ContentReaderRow& row : ContentReaders::Table()) all.push_back(row.file);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return names;
}

std::string Content::DefaultDir() { return ContentDir::Default(); }

const SoundEntry* Content::FindSound(std::string_view name) const {
    for (const SoundEntry& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

ContentResult Content::Load(const std::string& dir) {
    const fs::path root(dir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Failure{fmt::format("{}: no content folder here", dir)};

    // A content file the game does not know is most likely a misspelt one it needs.
    std::vector<std::string> unknown;
    // A listing error ends the loop through ec, and is told apart from a normal end only by the
    // test after it.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        const std::string name = it->path().filename().string();
        const auto& known = FileNames();
        // The extension is compared in lower case but the name exactly, so "colours.JSON" is
        // reported as unknown rather than passed over.
        if (ext == ".json" && std::find(known.begin(), known.end(), name) == known.end())
            unknown.push_back(name);
    }
    if (ec)
        return Failure{
            fmt::format("{}: the content folder cannot be listed: {}", dir, ec.message())};
    if (!unknown.empty()) {
        // Directory order is unspecified; sorting makes the same folder name the same file each
        // time.
        std::sort(unknown.begin(), unknown.end());
        std::string names;
        for (std::string_view n : FileNames())
            names += (names.empty() ? "" : ", ") + std::string(n);
        return Failure{fmt::format("{}: unknown content file; the content files are {}",
                                   (root / unknown.front()).string(), names)};
    }

    auto content = std::make_shared<Content>();
    ContentFiles files;
    for (const auto& [name, read] : ContentReaders::Table()) {
        ContentFile& f = files.emplace(name, ContentFile((root / name).string())).first->second;
        // The test also gives false when the lookup itself fails, so that is reported as missing
        // too.
        if (!fs::exists(root / name, ec)) return Failure{f.path() + ": missing"};
        if (const Status opened = f.Read(); !opened) return Failure{opened.error()};
        if (!f.root().is_object()) {
            f.Fail({}, {}, "expected an object of named fields at the top");
            return Failure{f.error()};
        }
        // Readers fill one object in table order, and a later one may build on an earlier one's
        // results, as the challenges need the shapes first.
        read(f, *content);
        if (f.failed()) return Failure{f.error()};
        content->hash = Fnv1a(content->hash, name);
        content->hash = Fnv1a(content->hash, f.root().dump());
    }
    if (const Status keys = CrossFileChecks::SavedKeys(*content, files); !keys)
        return Failure{keys.error()};
    if (const Status limits = CrossFileChecks::Limits(*content, files); !limits)
        return Failure{limits.error()};
    if (const Status start = CrossFileChecks::FairStart(*content, files); !start)
        return Failure{start.error()};
    if (const Status room = CrossFileChecks::OrbRoom(*content, files); !room)
        return Failure{room.error()};
    return std::shared_ptr<const Content>(std::move(content));
}
