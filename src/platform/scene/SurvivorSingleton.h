// A singleton that survives scene reloads: the first live instance of its kind is kept for the
// session, and the copy that each reloaded scene builds removes its own object, so whatever the
// first one holds (playing sources, running totals) carries on across runs.
#pragma once

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class SurvivorSingleton {
  public:
    SurvivorSingleton() = delete;

    /// Call first in `self`'s Awake, with the class-wide `instance`. True: `self` holds
    /// `instance` and its object survives reloads. False: another live one holds it; `self`'s
    /// object is destroyed at the end of the frame and the rest of Awake must not run.
    template <class T>
    static bool Claim(Ref<T>& instance, T& self) {
        if (instance && instance.get() != &self) {
            self.scene().Destroy(self.gameObject());
            return false;
        }
        instance = &self;
        self.scene().DontDestroyOnLoad(self.gameObject());
        return true;
    }
};
