/*
 * Hands the start point's transform to the child follow camera; without either, nothing changes.
 */
#include "game/LevelTransition.h"

#include "platform/camera/FollowCamera.h"

void LevelTransition::Camreset() {
    FollowCamera* camera = GetComponentInChildren<FollowCamera>(true);
    GameObject* start = CamStartPoint.get();
    if (camera && start) camera->SetFollow(&start->transform());
}
