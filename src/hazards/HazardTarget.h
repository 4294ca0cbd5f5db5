// How the hazards find the ball: the object of the first live BallController, kept between
// frames and looked up again only once it is gone, so a frame costs no scene search.
#pragma once

#include "ball/BallController.h"
#include "platform/scene/Scene.h"

struct HazardTarget {
    /// The ball's object, or nullptr when no live controller is left. `cache` keeps the
    /// controller between calls.
    static GameObject* Ball(const Scene& scene, Ref<BallController>& cache) {
        BallController* controller = cache.get();
        if (!controller || controller->gameObject().destroyed()) {
            controller = scene.FindObjectOfType<BallController>();
            cache = controller;
        }
        return controller ? &controller->gameObject() : nullptr;
    }
};
