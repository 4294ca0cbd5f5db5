// The scene: owns every object, runs the component passes of the frame in creation order, and
// destroys what was marked at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

/// Builds an object from a template: adds components and children to the fresh object.
using ObjectTemplate = std::function<void(GameObject&)>;

class Scene {
  public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// A new empty object, active, at the origin of its parent.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A copy of a template at a world position. Every Awake of the copy runs after the
    /// template has built it, so its components can find each other.
    GameObject& Instantiate(const ObjectTemplate& tmpl, glm::vec3 position,
                            glm::quat rotation = glm::quat(1, 0, 0, 0),
                            GameObject* parent = nullptr);
    /// Marks the object and its descendants; they go at the end of the frame. Harmless twice.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// The object survives scene reloads (it is moved to the root first).
    void DontDestroyOnLoad(GameObject& object);

    /// Defers Awake calls while a scene or a template is built; the outermost end runs them.
    void BeginBuild();
    void EndBuild();

    /// First live, active and enabled component of type T in creation order (any, when
    /// includeInactive).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    /// First active object with this name, or nullptr. Not for per-frame code.
    GameObject* Find(std::string_view name) const;
    /// First active object with this tag, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;

    // The frame's passes, in the order the engine calls them.
    void StartPending();
    void Update();
    void LateUpdate();
    /// Destroys every marked object and component (OnDestroy first), then frees them.
    void FlushDestroyed();
    /// Destroys every object not marked to survive reloads (a scene load's first half).
    void DestroyAllButSurvivors();

    RoutineRunner& routines() { return routines_; }
    /// Where the scene's objects, components and routine frames live.
    BlockPool& pool() { return *pool_; }
    size_t objectCount() const { return objects_.size(); }
    size_t componentCount() const { return components_.size(); }
    /// Every live object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  private:
    friend class GameObject;
    friend class Component;
    static constexpr size_t kReservedObjects = 2048;
    static constexpr size_t kReservedComponents = 4096;
    void Register(Component& c);
    void TryAwake(Component& c);
    void AwakeSubtree(GameObject& o);
    void EnableSubtree(GameObject& o);
    void DisableSubtree(GameObject& o);
    void MarkDestroyed(GameObject& o);
    void DestroyNow(GameObject& o);
    void RunEnable(Component& c);
    // Component::isActiveAndEnabled, inline for the passes.
    static bool Runs(const Component& c);
    // A component that started takes its place in a pass's list.
    static void Join(std::vector<Component*>& pass, Component& c);
    void RunDisable(Component& c);
    template <class T>
    static std::vector<T> TakeSpare(std::vector<std::vector<T>>& spares);
    template <class T>
    static void GiveBack(std::vector<std::vector<T>>& spares, std::vector<T>&& list);

    // First, so it goes last: every object, component and routine frame is back in it by then.
    std::unique_ptr<BlockPool, BlockPool::Retirer> pool_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order: the order of every pass
    // The started components whose Update (and LateUpdate) has not said it does nothing, in
    // creation order: most components have no per-frame work, and the passes walk only these.
    std::vector<Component*> updating_;
    std::vector<Component*> lateUpdating_;
    std::vector<Component*> pendingStart_;
    // Something may have become ready to start since the last start pass (a component joined,
    // awoke, was enabled, or an object became active): the waiting ones are looked at again.
    bool startCheck_ = false;
    std::vector<Component*> startScratch_;  // reused by StartPending, no per-frame allocation
    std::vector<Component*> pendingAwake_;  // deferred while building
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Emptied lists that keep their room, for the passes that swap a queue out to walk it.
    std::vector<std::vector<Component*>> spareComponentLists_;
    std::vector<std::vector<GameObject*>> spareObjectLists_;
    uint64_t nextOrder_ = 0;
    int buildDepth_ = 0;
    bool anyRemoved_ = false;
    RoutineRunner routines_;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (c->pendingDestroy_ || c->gameObject_->pendingDestroy_) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (Component* c : components_) {
        if (c->pendingDestroy_ || c->gameObject_->pendingDestroy_) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
}
