/*
 * Checks who is told when a transform changes. A watch placed on an object hears of changes to
 * that object and to whatever is above it at that moment, so reparenting changes its sources.
 * Watches count their notifications, and the tests compare the count before and after each change.
 * A scene without an engine is enough, since no frames are run and notifications arrive during the
 * call itself.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace {
class Counter final : public Transform::Watch {
  public:
    void TransformChanged() override { ++told; }
    int told = 0;
};
}  // namespace

TEST(Transform, AWatchHearsOfEveryMoveThatMovesItsObjectAndOfNoOther) {
    Scene s;
    GameObject& root = s.CreateObject("Root");
    GameObject& mid = s.CreateObject("Mid", &root);
    GameObject& leaf = s.CreateObject("Leaf", &mid);
    GameObject& sibling = s.CreateObject("Sibling", &mid);
    GameObject& elsewhere = s.CreateObject("Elsewhere");
    Counter watch;
    leaf.transform().AddWatch(watch);
    // Each line: an object moved (no new parent) or given a new parent, and whether that
    // moves the leaf.
    struct Case {
        const char* what;
        GameObject* object;
        bool reparent;
        GameObject* parent;
        bool heard;
    };
    // The cases build on one another and must keep their order. Once Mid hangs below Elsewhere,
    // for example, moving Root must no longer be heard.
    const Case cases[] = {
        {"the root moved", &root, false, nullptr, true},
        {"a sibling moved", &sibling, false, nullptr, false},
        {"another tree moved", &elsewhere, false, nullptr, false},
        {"the parent went below another tree", &mid, true, &elsewhere, true},
        {"its old root moved", &root, false, nullptr, false},
        {"its new root moved", &elsewhere, false, nullptr, true},
        {"it became a root", &leaf, true, nullptr, true},
        {"its old parent moved", &mid, false, nullptr, false},
        {"it moved itself", &leaf, false, nullptr, true},
        {"it went below the sibling", &leaf, true, &sibling, true},
        {"the root above both moved", &elsewhere, false, nullptr, true},
    };
    // Grows with each move, so no case sets a position its object already has.
    float x = 0.0f;
    for (const Case& c : cases) {
        const int before = watch.told;
        if (c.reparent)
            c.object->SetParent(c.parent);
        else
            c.object->transform().SetPosition({x += 1.0f, 0, 0});
        // Asks whether the watch was told, not how often, so a case may notify more than once.
        EXPECT_EQ(watch.told > before, c.heard) << c.what;
    }
    // A turn or a scale above moves it as much as a move does.
    int before = watch.told;
    // By now the leaf hangs below Sibling, Mid and Elsewhere, so both changes come from above it,
    // and each must tell exactly once.
    mid.transform().SetAngleZ(30);
    elsewhere.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(watch.told, before + 2);
    // Gone: nothing above it keeps telling.
    leaf.transform().RemoveWatch(watch);
    before = watch.told;
    // Elsewhere is still above the leaf, so silence can only come from the removed watch.
    elsewhere.transform().SetPosition({9, 9, 0});
    EXPECT_EQ(watch.told, before);
}

TEST(Transform, AValueWrittenByOneWatchTellsEveryOtherWatchAndTheOnesBelow) {
    Scene s;
    GameObject& body = s.CreateObject("Body");
    GameObject& rider = s.CreateObject("Rider", &body);
    Counter writer, other, below;
    body.transform().AddWatch(writer);
    // Passing a watch along with the value names it as the writer, which is then left out, so it
    // does not react to its own change.
    body.transform().SetLocalPosition({1, 0, 0}, writer);
    body.transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)), writer);
    EXPECT_EQ(writer.told, 0);
    // The version counts both writes although no watch was told of either.
    EXPECT_EQ(body.transform().version(), 2u);
    body.transform().AddWatch(other);
    rider.transform().AddWatch(below);
    body.transform().SetLocalPosition({2, 0, 0}, writer);
    EXPECT_EQ(writer.told, 0);
    EXPECT_EQ(other.told, 1);
    EXPECT_EQ(below.told, 1);
    body.transform().RemoveWatch(other);
    // Removing one watch leaves the route to the child intact: `below` goes from 1 to 2.
    body.transform().SetLocalPosition({3, 0, 0}, writer);
    EXPECT_EQ(below.told, 2);
    rider.transform().RemoveWatch(below);
}
