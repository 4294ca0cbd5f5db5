// A black hole: drags every body within its radius straight at its centre at a fixed speed.
// The ball is dragged for as long as it stays inside; any other body is dragged and destroyed
// half a second after it first came in. It never kills the ball itself: a "Death" area at its
// centre, part of the content, does.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class Collider2D;
class SpriteRenderer;

class Blackhole : public Component {
  public:
    /// Seconds of game time between a body's first pull and its destruction.
    static constexpr float kDestroyDelay = 0.5f;
    /// World units per second of the pull.
    static constexpr float kPullSpeed = 10.0f;

    /// Radius of the pull, in world units.
    float FastRadius = 20.0f;
    /// The colliders found within the radius this frame, valid until the end of the frame.
    std::vector<Collider2D*> hitcolliders;
    /// Not read: the pull takes every layer but the one queries skip.
    uint32_t layers = 0;
    /// The layer the pull's query leaves out (particles and the bar's hit box sit there).
    int skippedLayer = 2;

    void Start() override;
    /// The pull, then the off-screen hiding (which nothing undoes but the object finder).
    void Update() override;
    void OnDisable() override;

    /// Fills hitcolliders: every collider within FastRadius of the centre, on every layer but
    /// `skippedLayer`.
    void FastPullIn();
    /// The 2D unit direction from `pos` to the centre (zero when they coincide).
    glm::vec2 direction(glm::vec3 pos) const;
    /// Waits kDestroyDelay of game time, then destroys `Obj` if it is still there.
    Routine DestroyAnythingthatisntPlayer(Ref<GameObject> Obj);

    /// True from the frame the renderer went off for good.
    bool hidden() const { return hidden_; }

  private:
    // Bodies whose destruction is already on its way: one routine per body rather than one per
    // frame it stays inside, with the same outcome.
    bool Doomed(const GameObject& o) const;

    Ref<SpriteRenderer> renderer_;
    std::vector<Ref<GameObject>> doomed_;
    bool ballInside_ = false;
    bool hidden_ = false;
};
