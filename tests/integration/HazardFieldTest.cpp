#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "session/StateDump.h"
#include "support/GameSession.h"

namespace {

nlohmann::json Objects(GameSession& g) {
    return nlohmann::json::parse(StateDump::ToJson(0, 1, g.t.store(), g.t.scene()))["objects"];
}

}  // namespace

TEST(HazardField, TheStateDumpCountsTheFieldByTagAndLevelUpsBringHazardsInClearOfTheBall) {
    GameSession g;
    g.Step();
    // Level 1 of the shipped bands: one black hole (its core is "Death"), one launcher and two
    // triangles (one deadly edge each), inside the four borders.
    nlohmann::json objects = Objects(g);
    EXPECT_EQ(objects["Collectable"], 20);
    EXPECT_EQ(objects["Death"], 4 + 1 + 2);
    EXPECT_EQ(objects["TriCollider"], 2);
    EXPECT_EQ(objects["Player"], 1);

    // Level 2 adds a hole, a launcher and a triangle, but not one whose reach the ball is in.
    const Content& c = GameSession::SharedContent();
    GameObject* ball = g.t.scene().Find("Ball");
    ball->transform().SetPosition({c.hazards.blackHoles[1].position + glm::vec2(1.0f, 0.0f), 0});
    GameManager::instance->LevelCount = 2;
    g.Step(2);
    objects = Objects(g);
    EXPECT_EQ(objects["TriCollider"], 3);
    EXPECT_EQ(objects["Death"], 4 + 1 + 3) << "the second hole waits for the ball to leave";
    ball->transform().SetPosition({0.0f, 0.0f, 0.0f});
    g.Step(2);
    EXPECT_EQ(Objects(g)["Death"], 4 + 2 + 3);
}
