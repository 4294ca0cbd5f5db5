#include "session/StateDump.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/SaveKeys.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveFiles.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;

namespace {

// The shortest decimal that reads back as the same 32-bit real: 0.1f dumps as 0.1, not as
// 0.10000000149011612.
double Shortest(float value) { return std::stod(fmt::format("{}", value)); }

}  // namespace

std::string StateDump::ToJson(uint64_t frame, int sceneLoads, const KeyValueStore& store,
                              const Scene& scene) {
    nlohmann::ordered_json dump;
    dump["frame"] = frame;
    dump["scene_loads"] = sceneLoads;
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    store.ForEach([&](const std::string& key, ValueKind kind) {
        // A dump is for reading and sharing; the token would let anyone report as the player.
        if (key == SaveKeys::GamesToken) return;
        // The service's name and kept boards are not the run's: a replay of it has neither.
        if (key == SaveKeys::GamesName || key == SaveKeys::GamesBoards) return;
        nlohmann::ordered_json entry;
        switch (kind) {
            case ValueKind::Int:
                entry["kind"] = "int";
                entry["value"] = store.GetInt(key);
                break;
            case ValueKind::Real:
                entry["kind"] = "real";
                entry["value"] = Shortest(store.GetFloat(key));
                break;
            case ValueKind::String:
                entry["kind"] = "string";
                entry["value"] = store.GetString(key);
                break;
        }
        keys[key] = std::move(entry);
    });
    dump["store"] = std::move(keys);
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    std::map<std::string, int> seen;
    for (const auto& object : scene.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        const Text* text = object->GetComponent<Text>();
        if (!text || !text->isActiveAndEnabled()) continue;
        const int n = ++seen[object->name()];
        const std::string name = n == 1 ? object->name() : object->name() + "#" + std::to_string(n);
        // Labels hold whatever the game wrote; invalid UTF-8 is replaced rather than refused.
        texts[name] = text->text();
    }
    dump["texts"] = std::move(texts);
    // Scripted sessions see the field through this: how many active objects carry each tag.
    std::map<std::string, int> tags;
    for (const auto& object : scene.objects())
        if (!object->destroyed() && object->activeInHierarchy()) ++tags[object->tag()];
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    for (const auto& [tag, count] : tags) objects[tag] = count;
    dump["objects"] = std::move(objects);
    return dump.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

Status StateDump::MayWrite(const std::string& path, const std::string& savePath,
                           const std::string& what) {
    // Written over the save or its journal, a dump would be taken for the save at the next
    // open, or rolled into it.
    if (SaveFiles::Names(path, savePath))
        return Failure{what + ": " + path + " is the save or one of its files; give another path"};
    if (const Status allowed = FileWriter::MayReplace(path); !allowed)
        return Failure{what + ": " + allowed.error()};
    return {};
}

Status StateDump::Write(const std::string& path, const std::string& savePath, uint64_t frame,
                        int sceneLoads, const KeyValueStore& store, const Scene& scene) {
    // Checked before anything is serialised or written, so a refused path leaves the file there
    // untouched.
    if (const Status allowed = MayWrite(path, savePath); !allowed) return allowed;
    if (const Status written = FileWriter::Replace(path, ToJson(frame, sceneLoads, store, scene));
        !written)
        return Failure{"state dump: " + written.error()};
    return {};
}

uint64_t StateDump::Fingerprint(const Scene& scene) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 0x100000001b3ULL;
        }
    };
    for (const auto& object : scene.objects()) {
        if (!object->GetComponent<Rigidbody2D>() && !object->GetComponent<Collider2D>()) continue;
        mix(object->name().data(), object->name().size());
        const bool active = object->activeSelf();
        mix(&active, 1);
        const glm::vec3 p = object->transform().position();
        const glm::quat q = object->transform().rotation();
        const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        mix(values, sizeof values);
    }
    return hash;
}
