// Position, rotation and scale of a scene object, local to its parent. World values are derived
// on demand by walking up the parent chain, which is short in this game.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class GameObject;

class Transform {
  public:
    /// Told of every change of this transform's own values or of an ancestor's, and of a new
    /// parent here or above. A physics body listens so that it need not look at what did not
    /// move.
    class Watch {
      public:
        Watch() = default;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        virtual ~Watch() = default;
        virtual void TransformChanged() = 0;

      private:
        friend class Transform;
        Watch* next_ = nullptr;
    };

    explicit Transform(GameObject& owner) : owner_(owner) {}

    /// World position.
    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    /// World scale, ignoring the skew a rotated parent could add.
    glm::vec3 lossyScale() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Changed();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = q;
        Changed();
    }
    /// As the setters above, for the one watch that wrote the value (a body putting its object
    /// where it moved to): the others and the watches below are told, that one is not.
    void SetLocalPosition(glm::vec3 p, const Watch& writer) {
        localPosition_ = p;
        ChangedBy(writer);
    }
    void SetLocalRotation(glm::quat q, const Watch& writer) {
        localRotation_ = q;
        ChangedBy(writer);
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Changed();
    }

    /// Moves by a world offset.
    void Translate(glm::vec3 delta) { SetPosition(position() + delta); }
    /// Rotation about the view axis in degrees, counter-clockwise; the 2D game's only rotation.
    float angleZ() const;
    void SetAngleZ(float degrees);
    /// glm::angleAxis with sine and cosine that give the same bits in every build (radians,
    /// a unit axis): rotations feed the simulation, which replays must reproduce.
    static glm::quat AngleAxis(float radians, glm::vec3 axis);
    /// Up (local +y) in world space.
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    /// World point of a local point of this transform.
    glm::vec3 TransformPoint(glm::vec3 local) const;
    /// Local point of a world point.
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    /// Bumped by every local change; lets followers (physics bodies) skip unchanged objects.
    uint32_t version() const { return version_; }
    GameObject& gameObject() const { return owner_; }

    /// A watch stays until removed; it must be removed before it dies, while its object is
    /// still in its hierarchy.
    void AddWatch(Watch& watch);
    void RemoveWatch(Watch& watch);
    /// Tells the watches here and below of a change that did not go through a setter.
    void TellWatches() const;

  private:
    friend class GameObject;

    void Changed() {
        ++version_;
        if (watches_ || watchedBelow_) TellWatches();
    }
    void ChangedBy(const Watch& writer) {
        ++version_;
        // Most often the writer is all there is to tell.
        if ((watches_ != &writer || writer.next_) || watchedBelow_) TellWatches(&writer);
    }
    void TellWatches(const Watch* except) const;
    // Watches here and below leave the ancestors of `from` for those of `to` (a new parent).
    void MoveWatchCounts(GameObject* from, GameObject* to);
    static void CountWatchesAbove(GameObject* parent, int delta);

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint32_t version_ = 0;
    Watch* watches_ = nullptr;
    // Watches on the objects below this one: a change here must reach them too.
    int watchedBelow_ = 0;
};
