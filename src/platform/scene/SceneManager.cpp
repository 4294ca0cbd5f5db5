/*
 * Turns a requested scene index into a built scene. A request waits in pending_ until LoadPending
 * takes it; LoadNow then empties the scene, restarts physics and runs the builder registered for
 * that index.
 */
#include "platform/scene/SceneManager.h"

#include <string>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace {
ServiceSlot<SceneManager> g_current;
}

SceneManager& SceneManager::Current() { return g_current.Get(); }

void SceneManager::SetCurrent(SceneManager* manager) { g_current.Set(manager); }

bool SceneManager::LoadPending(Scene& scene) {
    if (pending_ < 0) return false;
    int index = pending_;
    // Cleared before the load, so a request made by a builder or an Awake during it waits for the
    // next call.
    pending_ = -1;
    LoadNow(scene, index);
    return true;
}

void SceneManager::LoadNow(Scene& scene, int index) {
    scene.DestroyAllButSurvivors();
    PhysicsWorld::Current().StartOver();
    active_ = index;
    ++loads_;
    auto it = builders_.find(index);
    if (it == builders_.end()) {
        Debug::Log("SceneManager: no scene " + std::to_string(index));
        return;
    }
    // One build batch: every Awake of the scene runs after all of it exists.
    scene.BeginBuild();
    it->second(scene);
    scene.EndBuild();
}
