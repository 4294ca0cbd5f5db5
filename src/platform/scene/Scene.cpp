#include "platform/scene/Scene.h"

#include <algorithm>

Scene::Scene() : pool_(BlockPool::Create()) {
    // Room for a busy field's objects and their bursts, so the pass lists do not grow mid-run.
    objects_.reserve(kReservedObjects);
    components_.reserve(kReservedComponents);
    updating_.reserve(kReservedComponents);
    lateUpdating_.reserve(kReservedComponents);
    pendingStart_.reserve(kReservedComponents);
    pendingAwake_.reserve(kReservedComponents);
    startScratch_.reserve(kReservedComponents);
    // The queues trade places with a spare when they are walked: the spares get room too.
    destroyQueue_.reserve(kReservedObjects);
    componentDestroyQueue_.reserve(kReservedObjects);
    spareComponentLists_.resize(2);
    for (auto& list : spareComponentLists_) list.reserve(kReservedComponents);
    spareObjectLists_.resize(1);
    spareObjectLists_.front().reserve(kReservedObjects);
}

Scene::~Scene() {
    // Queuing the roots is enough, because marking and DestroyNow both walk down to the children.
    for (auto& o : objects_)
        if (!o->parent_) Destroy(*o);
    FlushDestroyed();
    routines_.Clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> made(new (*pool_) GameObject(*this, std::move(name)));
    objects_.push_back(std::move(made));
    GameObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

GameObject& Scene::Instantiate(const ObjectTemplate& tmpl, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
    // The open build delays Awake until the final position and rotation are set. In a nested
    // Instantiate the depth drops from 2 to 1, and the Awakes wait for the outermost EndBuild.
    BeginBuild();
    GameObject& o = CreateObject("", parent);
    if (tmpl) tmpl(o);
    // The copy stands where it is asked to, whatever the template's root says.
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
    EndBuild();
    return o;
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // Awake in creation order; components created by these Awakes awake at once (depth is 0).
    // The list is swapped with a spare one, so its room is kept for the next build; an Awake
    // that builds again takes another spare.
    std::vector<Component*> pending = TakeSpare(spareComponentLists_);
    pending.swap(pendingAwake_);
    for (Component* c : pending) TryAwake(*c);
    GiveBack(spareComponentLists_, std::move(pending));
}

template <class T>
std::vector<T> Scene::TakeSpare(std::vector<std::vector<T>>& spares) {
    if (spares.empty()) return {};
    std::vector<T> list = std::move(spares.back());
    spares.pop_back();
    return list;
}

template <class T>
void Scene::GiveBack(std::vector<std::vector<T>>& spares, std::vector<T>&& list) {
    list.clear();
    spares.push_back(std::move(list));
}

void Scene::Register(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    pendingStart_.push_back(&c);
    startCheck_ = true;
    if (buildDepth_ > 0)
        pendingAwake_.push_back(&c);
    else
        TryAwake(c);
}

void Scene::TryAwake(Component& c) {
    if (c.awake_ || c.pendingDestroy_ || !c.gameObject_->activeInHierarchy_) return;
    c.awake_ = true;
    startCheck_ = true;
    c.Awake();
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && c.gameObject_->activeInHierarchy_) RunEnable(c);
}

void Scene::RunEnable(Component& c) {
    // enabledCalled_ keeps OnEnable and OnDisable in pairs, whether SetEnabled, SetActive or
    // destruction asks.
    if (c.enabledCalled_ || c.pendingDestroy_) return;
    c.enabledCalled_ = true;
    c.OnEnable();
}

void Scene::RunDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Scene::EnableSubtree(GameObject& o) {
    if (!o.activeInHierarchy_) return;
    // Index loops: Awake and OnEnable may add components or children.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.awake_) {
            if (buildDepth_ > 0) {
                if (std::find(pendingAwake_.begin(), pendingAwake_.end(), &c) ==
                    pendingAwake_.end())
                    pendingAwake_.push_back(&c);
            } else {
                TryAwake(c);
            }
        } else if (c.enabled_ && o.activeInHierarchy_) {
            if (!c.started_) startCheck_ = true;
            RunEnable(c);
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) EnableSubtree(*o.children_[i]);
}

void Scene::DisableSubtree(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // An OnDisable earlier in the walk may have switched the object back on; its remaining
        // components are then left alone.
        if (!o.activeInHierarchy_) {
            RunDisable(c);
            // A deactivated object's routines end, as its Update stops.
            c.StopAllRoutines();
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DisableSubtree(*o.children_[i]);
}

void Scene::MarkDestroyed(GameObject& o) {
    o.pendingDestroy_ = true;
    for (GameObject* child : o.children_) MarkDestroyed(*child);
}

void Scene::Destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    MarkDestroyed(object);
    destroyQueue_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    // DestroyAllButSurvivors tests only roots, so the flag on a child would have no effect.
    if (object.parent_) object.SetParent(nullptr);
    object.dontDestroyOnLoad_ = true;
}

void Scene::DestroyNow(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // The mark stops OnDisable or OnDestroy from enabling the component again through
        // RunEnable.
        c.pendingDestroy_ = true;
        RunDisable(c);
        c.StopAllRoutines();
        if (c.awake_) c.OnDestroy();
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DestroyNow(*o.children_[i]);
}

void Scene::FlushDestroyed() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    // First every OnDestroy, while all doomed objects still exist; OnDestroy may destroy more.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> objects = TakeSpare(spareObjectLists_);
        objects.swap(destroyQueue_);
        for (GameObject* o : objects) DestroyNow(*o);
        GiveBack(spareObjectLists_, std::move(objects));
        std::vector<Component*> comps = TakeSpare(spareComponentLists_);
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            RunDisable(*c);
            c->StopAllRoutines();
            if (c->awake_) c->OnDestroy();
        }
        GiveBack(spareComponentLists_, std::move(comps));
    }
    // Then unlink and free. Every pass list drops its pointers before the memory goes.
    auto doomed = [](const Component* c) {
        return c->pendingDestroy_ || c->gameObject_->pendingDestroy_;
    };
    std::erase_if(components_, doomed);
    std::erase_if(updating_, doomed);
    std::erase_if(lateUpdating_, doomed);
    std::erase_if(pendingStart_, doomed);
    std::erase_if(pendingAwake_, doomed);
    for (auto& o : objects_) {
        if (o->pendingDestroy_) {
            if (o->parent_ && !o->parent_->pendingDestroy_) {
                auto& siblings = o->parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()),
                               siblings.end());
            }
        } else {
            std::erase_if(o->components_, [](const auto& c) { return c->pendingDestroy_; });
        }
    }
    std::erase_if(objects_, [](const auto& o) { return o->pendingDestroy_; });
    routines_.Sweep();
}

void Scene::DestroyAllButSurvivors() {
    for (auto& o : objects_)
        if (!o->parent_ && !o->dontDestroyOnLoad_) Destroy(*o);
    FlushDestroyed();
}

void Scene::StartPending() {
    // Nothing that waits can have become ready since the last pass: the list stays as it is.
    if (!startCheck_) return;
    // Cleared first: what a Start below makes ready starts in the next pass, as it always has.
    startCheck_ = false;
    // Start may create components; they join the list and may start in this same pass.
    std::vector<Component*>& waiting = startScratch_;
    waiting.clear();
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->started_ || c->pendingDestroy_ || c->gameObject_->pendingDestroy_) continue;
        if (c->awake_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            Join(updating_, *c);
            Join(lateUpdating_, *c);
            c->Start();
        } else {
            waiting.push_back(c);
        }
    }
    pendingStart_.swap(waiting);
}

void Scene::Join(std::vector<Component*>& pass, Component& c) {
    // In creation order, which is most often the end: a component starts soon after it is made.
    auto at = pass.end();
    if (!pass.empty() && pass.back()->order_ > c.order_)
        at = std::upper_bound(pass.begin(), pass.end(), c.order_,
                              [](uint64_t order, const Component* p) { return order < p->order_; });
    pass.insert(at, &c);
}

bool Scene::Runs(const Component& c) {
    return c.enabled_ && !c.pendingDestroy_ && c.gameObject_->activeInHierarchy_ &&
           !c.gameObject_->pendingDestroy_;
}

void Scene::Update() {
    // Only started components are on the list; those created during the pass wait for the
    // next frame.
    const size_t n = updating_.size();
    bool idle = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c->noUpdate_ || !Runs(*c)) continue;
        c->Update();
        idle |= c->noUpdate_;
    }
    // Those that said they have nothing to do leave the list; the order of the rest stays.
    if (idle) std::erase_if(updating_, [](const Component* c) { return c->noUpdate_; });
}

void Scene::LateUpdate() {
    const size_t n = lateUpdating_.size();
    bool idle = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdating_[i];
        if (c->noLateUpdate_ || !Runs(*c)) continue;
        c->LateUpdate();
        idle |= c->noLateUpdate_;
    }
    if (idle) std::erase_if(lateUpdating_, [](const Component* c) { return c->noLateUpdate_; });
}

GameObject* Scene::Find(std::string_view name) const {
    // Objects are searched in creation order, so the oldest active match wins when names repeat.
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    // Matches are appended; whatever the caller's vector already holds stays.
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) out.push_back(o.get());
}
