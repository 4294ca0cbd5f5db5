/*
 * Moves the follow camera's half-height by 0.01 per frame, up while Zoom is set and back down to
 * about 5 once it is cleared, and rolls the rig on request.
 */
#include "game/CameraShake.h"

#include <fmt/format.h>

#include "platform/camera/FollowCamera.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Random.h"
#include "platform/time/Time.h"

void CameraShake::Start() { CVC = GetComponentInChildren<FollowCamera>(true); }

void CameraShake::Update() {
    FollowCamera* cvc = CVC.get();
    if (!cvc) return;
    OriginalZoom = cvc->orthographicSize();
    if (Zoom) {
        count = OriginalZoom + 0.01f;
        Debug::Log(fmt::format("{}", count));
        if (count < ZoomLength) cvc->SetOrthographicSize(count);
        return;
    }
    // Narrowing steps down from `count`, not from the camera's current size. `count` starts at 0,
    // so the camera is left alone until an aim has raised it above 5.
    if (count > 5.0f) {
        count -= 0.01f;
        cvc->SetOrthographicSize(count);
    }
}

Routine CameraShake::Shake(float Duration, float Magnitdue) {
    // The rest is no rotation at all, whatever the rig held before.
    const glm::quat rest(1.0f, 0.0f, 0.0f, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < Duration) {
        const float angle = Random::Current().Range(-1.0f, 1.0f) * Magnitdue;
        transform().SetLocalRotation(Transform::AngleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
        elapsed += Time::Current().deltaTime();
        co_await NextFrame{};
    }
    transform().SetLocalRotation(rest);
}
