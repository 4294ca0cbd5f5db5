#include "session/StateDump.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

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
    return dump.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

Status StateDump::Write(const std::string& path, uint64_t frame, int sceneLoads,
                        const KeyValueStore& store, const Scene& scene) {
    const std::string json = ToJson(frame, sceneLoads, store, scene);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << json) || !out.flush()) {
            std::remove(temporary.c_str());
            return Failure{"cannot write the state dump " + path};
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Failure{"cannot write the state dump " + path};
    }
    return {};
}
