// The state of a session as JSON, written at exit so a scripted, seeded session can be checked
// from outside: {"frame": N, "scene_loads": N, "store": {KEY: {"kind": "int"|"real"|"string",
// "value": V}}, "texts": {OBJECT_NAME: TEXT}, "objects": {TAG: N}} with every saved key, the text
// of every active text label (a second label with the same object name is listed as "NAME#2",
// and so on) and, for each tag, the number of active scene objects that carry it.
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
    /// A hash (FNV-1a, 64 bits) of every object that takes part in the physics (a body or a
    /// collider): its name, active flag, position and rotation, bit for bit, in creation order.
    /// Two builds that end a run on the same fingerprint stepped it alike. Looks are left out:
    /// a particle's spin comes from a counter of the process, so that it never draws from the
    /// game's random source.
    static uint64_t Fingerprint(const Scene& scene);
    /// Whether a dump (or another file the session writes, named `what` in the failure) may go
    /// to `path`: not the save at `savePath` nor a file beside it (SaveFiles::Names), and not
    /// anything but a regular file. Fails, saying why, otherwise.
    static Status MayWrite(const std::string& path, const std::string& savePath,
                           const std::string& what = "state dump");
    /// Writes ToJson to `path` through a temporary file of a unique name and a rename, so a
    /// reader never sees half a dump. Fails, saying so, when MayWrite refuses `path` or the
    /// file cannot be written; then `path` is as it was.
    static Status Write(const std::string& path, const std::string& savePath, uint64_t frame,
                        int sceneLoads, const KeyValueStore& store, const Scene& scene);
};
