#include "hazards/csRotate.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Transform.h"

void csRotate::Update() {
    // About the own axes: the turn is applied on the local side of the rotation, z first, then
    // x, then y, as an Euler turn of the three angles.
    const glm::quat turn = Transform::AngleAxis(glm::radians(YRotateSpeed), glm::vec3(0, 1, 0)) *
                           Transform::AngleAxis(glm::radians(XRotateSpeed), glm::vec3(1, 0, 0)) *
                           Transform::AngleAxis(glm::radians(ZRotateSpeed), glm::vec3(0, 0, 1));
    Transform& t = transform();
    t.SetLocalRotation(glm::normalize(t.localRotation() * turn));
}
