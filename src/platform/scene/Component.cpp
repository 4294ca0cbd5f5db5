/*
 * Links a component to its object and scene: changes of the enabled flag go to the scene, and
 * routines go to the scene's runner with this component as owner. The object pointer stays null
 * until GameObject::AttachComponent sets it, so a constructor must not use the transform, the
 * scene or routines.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"

Component::Component() : id_(ObjectRegistry::Acquire()) {}

Component::~Component() { ObjectRegistry::Release(id_); }

Transform& Component::transform() const { return gameObject_->transform(); }

Scene& Component::scene() const { return gameObject_->scene(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_) return;
    if (enabled) {
        if (!started_) scene().startCheck_ = true;
        // OnEnable may not precede Awake, so a component not yet awake only keeps its flag.
        if (awake_ && gameObject_->activeInHierarchy()) scene().RunEnable(*this);
    } else {
        scene().RunDisable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && gameObject_->activeInHierarchy_ &&
           !gameObject_->pendingDestroy_;
}

RoutineId Component::StartRoutine(Routine routine) {
    // An inactive object runs no routines, as it runs no Update.
    if (!gameObject_->activeInHierarchy()) return 0;
    // Set even if the routine ended in its first step; it only spares other components a walk of
    // the runner's list.
    hasRoutines_ = true;
    return scene().routines().Add(std::move(routine), *this, false);
}

RoutineId Component::StartInvoke(Routine routine) {
    // Returning here destroys the routine suspended at its delay, so the method is never called.
    if (!gameObject_->activeInHierarchy()) return 0;
    hasRoutines_ = true;
    return scene().routines().Add(std::move(routine), *this, true);
}

void Component::StopRoutine(RoutineId id) { scene().routines().Stop(id); }

// Entries are only marked dead and swept later, so a routine may call this on itself and runs on
// to its next co_await.
void Component::StopAllRoutines() {
    if (hasRoutines_) scene().routines().StopAll(*this);
}

void Component::CancelInvoke() {
    if (hasRoutines_) scene().routines().StopAll(*this, true);
}

bool Component::IsInvoking() const {
    return hasRoutines_ && gameObject_->scene().routines().IsRunning(*this, true);
}
