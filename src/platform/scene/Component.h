// The base of every piece of game logic: attached to one scene object, called by the frame
// loop, able to start timed routines that end with it.
#pragma once

#include "platform/core/BlockPool.h"
#include "platform/core/ObjectId.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineRunner.h"

class Collider2D;
class GameObject;
class Scene;
class Transform;

class Component {
  public:
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // A component lives in its scene's pool when GameObject::AddComponent makes it; one made
    // with a plain new lives on the heap. Either way a delete sends it back where it came from.
    static void* operator new(size_t bytes) { return BlockPool::AllocateUnpooled(bytes); }
    static void* operator new(size_t bytes, BlockPool& pool) { return pool.Allocate(bytes); }
    static void operator delete(void* p) noexcept { BlockPool::Free(p); }
    static void operator delete(void* p, BlockPool&) noexcept { BlockPool::Free(p); }

    /// Once, when the component exists on an object that is active in the hierarchy (at once,
    /// or when the object is first activated). Templates and scene builds call every Awake after
    /// the whole object is built.
    virtual void Awake() {}
    /// Each time the component becomes enabled and active, after Awake.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the first Update, in the first frame in which it is enabled and active.
    virtual void Start() {}
    /// Every frame while enabled and active. (Not overridden, it says so once, and the pass
    /// leaves the component out from then on: most components have no per-frame work.)
    virtual void Update() { noUpdate_ = true; }
    /// After every Update and the routines of the frame.
    virtual void LateUpdate() { noLateUpdate_ = true; }
    /// A trigger contact began between this object's collider (or a collider of its body)
    /// and `other`. Delivered after the physics step.
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    /// Once, when the component or its object is destroyed (at the end of the frame).
    virtual void OnDestroy() {}

    ObjectId id() const { return id_; }
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not marked for destruction.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Runs the routine under this component: its first step has already run; later steps
    /// resume in the frame's routine pass. Ends when this component is destroyed or its object
    /// is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Calls `method` of this component after `delay` seconds of scaled game time.
    template <class T>
    void Invoke(void (T::*method)(), float delay);
    /// Cancels every pending Invoke of this component.
    void CancelInvoke();
    bool IsInvoking() const;

  private:
    friend class GameObject;
    friend class Scene;

    template <class T>
    static Routine InvokeAfter(T* self, void (T::*method)(), float delay) {
        co_await WaitSeconds{delay};
        (self->*method)();
    }
    RoutineId StartInvoke(Routine routine);

    ObjectId id_;
    uint64_t order_ = 0;  // when its scene took it in: the order of the passes
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    bool hasRoutines_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
};

template <class T>
void Component::Invoke(void (T::*method)(), float delay) {
    StartInvoke(InvokeAfter(static_cast<T*>(this), method, delay));
}

#include "platform/scene/GameObject.h"

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
