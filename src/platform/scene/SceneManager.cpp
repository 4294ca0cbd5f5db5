#include "platform/scene/SceneManager.h"

#include <string>

#include "platform/device/DebugLog.h"
#include "platform/scene/Scene.h"

namespace {
SceneManager* g_current = nullptr;
}

SceneManager& SceneManager::Current() {
    static SceneManager fallback;
    return g_current ? *g_current : fallback;
}

void SceneManager::SetCurrent(SceneManager* manager) { g_current = manager; }

bool SceneManager::LoadPending(Scene& scene) {
    if (pending_ < 0) return false;
    int index = pending_;
    pending_ = -1;
    LoadNow(scene, index);
    return true;
}

void SceneManager::LoadNow(Scene& scene, int index) {
    scene.DestroyAllButSurvivors();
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
