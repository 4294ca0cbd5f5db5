// The burst: a spray of cube particles of one colour at an object's position. Shared by the
// orb hit and the ball's death.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class CreateCubeParticle : public Component {
  public:
    ObjectTemplate CubeTemplate;
    Ref<GameObject> item;

    /// Bounds of the per-particle draw: a burst has at least startAmount particles and at
    /// most AddingAmount - 1. They live for the process: the content's burst bounds set them
    /// at the first scene load, the run's upgrade then sets AddingAmount.
    static int startAmount;
    static int AddingAmount;
    /// The bounds the session starts with (the content's), set as the current ones too.
    static void SetSessionAmounts(int start, int adding);
    /// Back to the session's starting bounds (a wiped save).
    static void ResetAmounts();
    /// The largest AddingAmount a save may set: the top upgrade asks for 60, and every
    /// particle is an object of the scene.
    static constexpr int kMaxAddingAmount = 500;

    /// Spawns copies of `particle` at `T`'s position, each with its sprite coloured `c`. A
    /// fresh bound is drawn before every particle: the burst stops at the first draw that the
    /// count has reached. An empty template makes nothing.
    static void CreateCubeP(const ObjectTemplate& particle, GameObject& T, glm::vec4 c);
};
