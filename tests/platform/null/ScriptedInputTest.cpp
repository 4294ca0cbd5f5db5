#include <gtest/gtest.h>

#include "platform/null/ScriptedInput.h"
#include "support/TestEngine.h"

// The pointer as scripts and the bot work it: one press, drag and release reads the same to the
// game on either path as a player's would.
TEST(ScriptedInput, ThePointerFeedPressesDragsAndReleasesOnEitherPath) {
    for (const bool touch : {false, true}) {
        TestEngine t;
        t.engine().input().SetTouchPath(touch);
        const Input& in = t.engine().input();
        const char* path = touch ? "touch" : "mouse";

        t.input().PointerDown({10, 20}, touch);
        t.Step();
        if (touch) {
            ASSERT_EQ(in.touchCount(), 1) << path;
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
            EXPECT_FALSE(in.GetMouseButton(0)) << "a touch is not a mouse button";
        } else {
            EXPECT_TRUE(in.GetMouseButtonDown(0));
            EXPECT_EQ(in.touchCount(), 0);
        }
        EXPECT_EQ(in.pointer().position, glm::vec2(10, 20)) << path;

        t.input().PointerMove({30, 40}, touch);
        t.Step();
        EXPECT_EQ(in.pointer().position, glm::vec2(30, 40)) << path;
        if (touch) {
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
        } else {
            EXPECT_TRUE(in.GetMouseButton(0)) << "still held while dragged";
        }

        // A real mouse is over the point where it lets go.
        t.input().PointerUp({50, 60}, touch);
        t.Step();
        EXPECT_EQ(in.pointer().position, glm::vec2(50, 60)) << path;
        if (touch) {
            EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
        } else {
            EXPECT_TRUE(in.GetMouseButtonUp(0));
        }

        // A tap is a press and a release at one point; a touch's release waits a frame.
        t.input().PointerTap({70, 80}, touch);
        t.Step();
        EXPECT_TRUE(in.pointer().down) << path;
        if (touch) t.Step();
        EXPECT_TRUE(in.pointer().up) << path;
        EXPECT_EQ(in.pointer().position, glm::vec2(70, 80)) << path;
    }
}
