#include "scene/GameScene.h"

#include "platform/scene/Scene.h"

void GameScene::Build(Scene& scene, const Content& content) {
    (void)content;
    // The field: the ball at the centre of the play region. Later builders add the managers,
    // the camera rig, the orbs and the UI.
    GameObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
}
