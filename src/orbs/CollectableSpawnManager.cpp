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

bool CollectableSpawnManager::IsClear(const std::vector<KeepOut>& areas, glm::vec2 p) {
    for (const KeepOut& a : areas) {
        const glm::vec2 d = p - a.centre;
        if (glm::dot(d, d) < a.radius * a.radius) return false;
    }
    return true;
}

void CollectableSpawnManager::LayOut(int count) {
    // A negative count (a damaged "MoreOrbs") lays out nothing rather than failing.
    const int n = std::max(count, 0);
    allCopies.assign(static_cast<size_t>(n), Ref<GameObject>());
    Random& random = Random::Current();
    CollectableController* registry = CollectableController::instance.get();
    int uncleared = 0;
    for (int i = 0; i < n; ++i) {
        float x = 0.0f, y = 0.0f;
        // A copy laid over a hazard would vanish before anyone saw it: draw again, x first
        // as ever, until the point is clear or the tries run out.
        for (int tries = 0; tries < kLayoutTries; ++tries) {
            x = random.Range(-limits.y, limits.y);
            y = random.Range(-50.0f, limits.x);
            if (IsClear(keepOut, {x, y})) break;
            if (tries + 1 == kLayoutTries) ++uncleared;
        }
        transform().SetPosition({x, y, 0.0f});
        // Without a registry the drawn point stands as it is.
        const glm::vec2 p = registry ? registry->RegisterPos({x, y}) : glm::vec2(x, y);
        GoalPositions.push_back(p);
        allCopies[static_cast<size_t>(i)] = &scene().Instantiate(Template, {p.x, p.y, 0.0f});
    }
    goalpos = glm::vec2(transform().position());
    if (uncleared > 0)
        Debug::Log(fmt::format("{}: {} of {} copies found no point clear of the hazards",
                               gameObject().name(), uncleared, n));
}
