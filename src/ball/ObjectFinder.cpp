/*
 * Wakes objects that come back into view. Update has OnSee refill the shared collider list and
 * then reactivates what the list holds, so the search has to run first.
 */
#include "ball/ObjectFinder.h"

#include "orbs/collectable.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteRenderer.h"

void ObjectFinder::Start() { cam = Camera::main(); }

void ObjectFinder::Update() {
    OnSee();
    for (Collider2D* c : hitcolliders) {
        GameObject& found = c->gameObject();
        found.SetActive(true);
        for (GameObject* child : found.children()) child->SetActive(true);
        if (found.GetComponent<collectable>())
            if (auto* sr = found.GetComponent<SpriteRenderer>()) sr->SetEnabled(true);
    }
}

void ObjectFinder::OnSee() {
    const Camera* camera = cam.get();
    // An emptied list keeps Update from walking colliders of an earlier frame, whose pointers are
    // no longer valid.
    if (!camera) {
        hitcolliders.clear();
        return;
    }
    const glm::vec3 p = transform().position();
    PhysicsWorld::Current().OverlapBoxAll({p.x, p.y},
                                          {GetCameraSreenSizeWidth(), GetCameraSreenSizeHeight()},
                                          camera->transform().angleZ(), layers, hitcolliders);
}

float ObjectFinder::GetCameraSreenSizeWidth() const {
    const Camera* camera = cam.get();
    // The orthographic size is half the view's height: size 5 with aspect 0.5 gives a view 10 high
    // and 5 wide.
    return camera ? 2.0f * camera->orthographicSize() * camera->aspect() : 0.0f;
}

float ObjectFinder::GetCameraSreenSizeHeight() const {
    const Camera* camera = cam.get();
    return camera ? 2.0f * camera->orthographicSize() : 0.0f;
}
