// The gadgets' part of the game scene: the teleport manager (inactive), the spawners of the
// teleport pads and of the nebula launchers (disabled), and the switches that turn the owned
// gadgets on.
#pragma once

class GameObject;
class Scene;
struct Content;

class GadgetField {
  public:
    GadgetField() = delete;
    /// Builds the gadgets' objects. Call it before the orb field: the switches then run before
    /// the orb spawner lays out, and the extra orbs of a gadget just bought are in its field.
    static void Build(Scene& scene, const Content& content, const GameObject& ball);
};
