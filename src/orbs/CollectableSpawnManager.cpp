#include "orbs/CollectableSpawnManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/GameMath.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "orbs/CollectableController.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Random.h"
#include "platform/scene/EnabledList.h"
#include "platform/storage/KeyValueStore.h"

CollectableSpawnManager::~CollectableSpawnManager() {
    EnabledList<CollectableSpawnManager>::Remove(this);
}

void CollectableSpawnManager::OnEnable() { EnabledList<CollectableSpawnManager>::Add(this); }

void CollectableSpawnManager::OnDisable() { EnabledList<CollectableSpawnManager>::Remove(this); }

CollectableSpawnManager* CollectableSpawnManager::OrbSpawner() {
    for (CollectableSpawnManager* s : EnabledList<CollectableSpawnManager>::items())
        if (s->iscollectable && s->isActiveAndEnabled()) return s;
    return nullptr;
}

void CollectableSpawnManager::Start() {
    if (iscollectable && KeyValueStore::Current().HasKey(SaveKeys::MoreOrbs))
        numCopies = GameMath::SaturatingAdd(numCopies, SaveManager::GetInt(SaveKeys::MoreOrbs));
    if (numCopies > kMaxCopies) {
        Debug::Log(fmt::format("{}: {} copies asked for, the field takes {}", gameObject().name(),
                               numCopies, kMaxCopies));
        numCopies = kMaxCopies;
    }
    LayOut(numCopies);
}

void CollectableSpawnManager::Respawn() {
    if (!iscollectable) return;
    // The batch size owes nothing to numCopies or "MoreOrbs".
    LayOut(Random::Current().Range(10, 50));
}

void CollectableSpawnManager::LayOut(int count) {
    // A negative count (a damaged "MoreOrbs") lays out nothing rather than failing.
    const int n = std::max(count, 0);
    allCopies.assign(static_cast<size_t>(n), Ref<GameObject>());
    Random& random = Random::Current();
    CollectableController* registry = CollectableController::instance.get();
    for (int i = 0; i < n; ++i) {
        const float x = random.Range(-limits.y, limits.y);
        const float y = random.Range(-50.0f, limits.x);
        transform().SetPosition({x, y, 0.0f});
        // Without a registry the drawn point stands as it is.
        const glm::vec2 p = registry ? registry->RegisterPos({x, y}) : glm::vec2(x, y);
        GoalPositions.push_back(p);
        allCopies[static_cast<size_t>(i)] = &scene().Instantiate(Template, {p.x, p.y, 0.0f});
    }
    goalpos = glm::vec2(transform().position());
}
