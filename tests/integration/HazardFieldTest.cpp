#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "orbs/CollectableSpawnManager.h"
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
    const Content& c = GameSession::SharedContent();
    EXPECT_EQ(objects["Collectable"], c.tunables.orbSpawner.numCopies);
    EXPECT_EQ(objects["Death"], 4 + 1 + 2);
    EXPECT_EQ(objects["TriCollider"], 2);
    EXPECT_EQ(objects["Player"], 1);

    // Level 2 adds a hole, a launcher and a triangle, but not one whose reach the ball is in.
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

TEST(HazardField, NoOrbIsLaidWhereAHazardTakesItAndSomeLieAboveTheStart) {
    const Content& c = GameSession::SharedContent();
    const float touch = 2.0f * c.tunables.orb.radius;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        GameSession g(nullptr, seed);
        g.Step();
        // Every band's hazards in, then a second batch among them.
        GameManager::instance->LevelCount = 4;
        g.Step();
        ASSERT_EQ(Objects(g)["TriCollider"], static_cast<int>(c.hazards.triangles.size()));
        CollectableSpawnManager* spawner = CollectableSpawnManager::OrbSpawner();
        std::vector<Ref<GameObject>> laid = spawner->allCopies;
        spawner->Respawn();
        laid.insert(laid.end(), spawner->allCopies.begin(), spawner->allCopies.end());
        const std::vector<glm::vec2> at = spawner->GoalPositions;
        ASSERT_EQ(laid.size(), at.size());
        // Long enough for every pull to eat (0.5 s) and the slowest triangle to sweep its circle.
        g.Step(150);
        int above = 0;
        for (size_t i = 0; i < laid.size(); ++i) {
            above += at[i].y > c.tunables.ball.position.y;
            if (laid[i]) continue;
            // Two orbs laid out touching remove each other, as the game has it, and the idle
            // ball takes one laid on it.
            bool touched = glm::length(at[i] - c.tunables.ball.position) <
                           c.tunables.ball.radius + c.tunables.orb.radius;
            for (size_t j = 0; j < at.size(); ++j)
                touched = touched || (j != i && glm::length(at[j] - at[i]) < touch);
            EXPECT_TRUE(touched) << "seed " << seed << ": the orb laid at (" << at[i].x << ", "
                                 << at[i].y << ") vanished";
        }
        EXPECT_GT(above, 0) << "seed " << seed;
    }
}
