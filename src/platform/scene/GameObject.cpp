/*
 * Keeps the object tree and its active flags consistent and tells the scene when a subtree must be
 * enabled or disabled. Each object caches whether it and all its ancestors are active; SetActive
 * and SetParent refresh that cache through the whole subtree before they call the scene. Parents
 * hold plain pointers to children, while components are owned by their object.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/device/DebugLog.h"
#include "platform/scene/Scene.h"

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene),
      pool_(scene.pool()),
      id_(ObjectRegistry::Acquire()),
      name_(std::move(name)),
      children_(PoolAllocator<GameObject*>(&pool_)),
      components_(PoolAllocator<std::unique_ptr<Component>>(&pool_)),
      transform_(*this) {}

GameObject::~GameObject() { ObjectRegistry::Release(id_); }

// Out-of-range layers are clamped, so 40 becomes 31 and -3 becomes 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before Register, so the scene receives a component that already knows its object.
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    scene_.Register(ref);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (GameObject* child : children_) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (active)
        scene_.EnableSubtree(*this);
    else
        scene_.DisableSubtree(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_) {
        // Starting at the new parent itself also refuses making an object its own parent; a cycle
        // would make the recursive subtree walks endless.
        if (p == this) {
            Debug::Log("SetParent: refused, '" + name_ + "' would become its own ancestor");
            return;
        }
    }
    // Read before the parent changes, as world values depend on the parent chain.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    transform_.MoveWatchCounts(parent_, parent);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 gives a local 0.5; a zero parent scale
        // cannot be divided out, so the world value is kept.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.SetLocalScale(
            {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // A new parent moves the object, and all below it, without a change of their own.
    transform_.TellWatches();
    // Comparing old and new state means a move between two active parents neither enables nor
    // disables anything.
    const bool wasActive = activeInHierarchy_;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_ && !wasActive) scene_.EnableSubtree(*this);
    if (!activeInHierarchy_ && wasActive) scene_.DisableSubtree(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    // Looks at direct children only, inactive ones included; among equal names the earliest in the
    // list wins.
    for (GameObject* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}
