// The state of a session as JSON, written at exit so a scripted, seeded session can be checked
// from outside: {"frame": N, "scene_loads": N, "store": {KEY: {"kind": "int"|"real"|"string",
// "value": V}}, "texts": {OBJECT_NAME: TEXT}} with every saved key and the text of every active
// text label (a second label with the same object name is listed as "NAME#2", and so on).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Status.h"

class KeyValueStore;
class Scene;

class StateDump {
  public:
    StateDump() = delete;
    static std::string ToJson(uint64_t frame, int sceneLoads, const KeyValueStore& store,
                              const Scene& scene);
    /// Writes ToJson to `path` through a temporary file and a rename, so a reader never sees
    /// half a dump. Fails, saying so, when it cannot.
    static Status Write(const std::string& path, uint64_t frame, int sceneLoads,
                        const KeyValueStore& store, const Scene& scene);
};
