// A named, tagged object of the scene: a transform, components, children and an active flag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/ObjectId.h"
#include "platform/scene/Transform.h"

class Component;
class Scene;

class GameObject {
  public:
    /// The object's children and components live in its scene's pool, as the object does.
    using ChildList = std::vector<GameObject*, PoolAllocator<GameObject*>>;
    using ComponentList =
        std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Made by Scene::CreateObject in the scene's pool.
    static void* operator new(size_t bytes) { return BlockPool::AllocateUnpooled(bytes); }
    static void* operator new(size_t bytes, BlockPool& pool) { return pool.Allocate(bytes); }
    static void operator delete(void* p) noexcept { BlockPool::Free(p); }
    static void operator delete(void* p, BlockPool&) noexcept { BlockPool::Free(p); }

    ObjectId id() const { return id_; }
    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs pending Awake and OnEnable calls in the subtree; deactivating runs
    /// OnDisable and ends the routines of the subtree's components.
    void SetActive(bool active);
    /// Marked by Destroy; it goes at the end of the frame.
    bool destroyed() const { return pendingDestroy_; }

    GameObject* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    /// Reparents (nullptr: to the scene root), keeping the world position by default.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// The direct child with this name, or nullptr.
    GameObject* FindChild(std::string_view name) const;

    /// Creates a component. It awakes at once when this object is active in the hierarchy and
    /// no scene build or instantiation is in progress, otherwise later.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// First component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const;
    /// First T on this object or its descendants, depth first; inactive objects are skipped
    /// unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// First T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const;

    const ComponentList& components() const { return components_; }

  private:
    friend class Scene;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    Scene& scene_;
    BlockPool& pool_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool dontDestroyOnLoad_ = false;
    GameObject* parent_ = nullptr;
    ChildList children_;
    ComponentList components_;
    Transform transform_;
};

#include "platform/scene/Component.h"

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(alignof(T) <= BlockPool::kAlign, "a component the pool cannot align");
    std::unique_ptr<Component> owned(new (pool_) T(std::forward<Args>(args)...));
    T& ref = static_cast<T&>(*owned);
    AttachComponent(std::move(owned));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}
