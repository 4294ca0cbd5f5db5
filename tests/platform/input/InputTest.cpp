/*
 * Scripts mouse, touch and key events and checks what game code sees of them frame by frame.
 * Events queued on the ScriptedInput take effect at the next Step, where Input turns them into
 * edges, held states and touch phases. PointerWatcher records the pointer side as text during
 * Update, so a whole sequence can be compared at once. The pointer follows the mouse, or the first
 * touch once the touch path is chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/TestEngine.h"

namespace {

// What the game logic sees of the pointer in its Update, one line a frame.
class PointerWatcher : public Component {
  public:
    std::vector<std::string> frames;
    void Update() override {
        const Input& in = Input::Current();
        std::string line;
        if (in.GetMouseButtonDown(0)) line += "mouse down ";
        if (in.GetMouseButton(0)) line += "mouse held ";
        if (in.GetMouseButtonUp(0)) line += "mouse up ";
        if (in.touchCount() > 0) {
            // Indexed by the value of the phase, so the names must stay in the order of
            // TouchPhase.
            static const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
            line += std::string("touch ") + kPhases[static_cast<int>(in.GetTouch(0).phase)] + " ";
        }
        const PointerState& p = in.pointer();
        if (p.down) line += "pointer down ";
        if (p.up) line += "pointer up ";
        // Drops the trailing space, and writes "-" for a quiet frame so that there is one entry
        // per Update.
        frames.push_back(line.empty() ? "-" : line.substr(0, line.size() - 1));
    }
};

struct Fixture {
    TestEngine t;
    PointerWatcher* watcher = nullptr;
    Fixture() {
        // Load runs no Update of the watcher, so its entries match the frames stepped afterwards.
        t.Load([this](Scene& s) { watcher = &s.CreateObject("W").AddComponent<PointerWatcher>(); });
    }
    const Input& input() { return t.engine().input(); }
};

using Frames = std::vector<std::string>;

}  // namespace

TEST(Input, ScriptedPressesAndReleasesArriveFrameByFrame) {
    Fixture f;
    f.t.input().MouseDown({100, 200});
    f.t.Step(2);
    f.t.input().MouseMove({120, 210});
    // The move and the release share a frame, and the later position, (130, 220), is the one that
    // remains.
    f.t.input().MouseUp({130, 220});
    f.t.Step(2);
    // The held state is already false in the frame of the release.
    EXPECT_EQ(f.watcher->frames, (Frames{"mouse down mouse held pointer down", "mouse held",
                                         "mouse up pointer up", "-"}));
    EXPECT_EQ(f.input().mousePosition(), glm::vec2(130, 220));
    EXPECT_EQ(f.input().pointer().position, glm::vec2(130, 220));
}

TEST(Input, ATapShorterThanAFrameIsSeenWhole) {
    struct Case {
        const char* what;
        bool touchPath;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*script)(ScriptedInput&);
        Frames expected;
    };
    const Case cases[] = {
        // A touch has one phase a frame: the release follows in the next.
        {"touch tap",
         true,
         [](ScriptedInput& in) {
             in.TouchDown({5, 5});
             in.TouchUp({5, 5});
         },
         {"touch began pointer down", "touch ended pointer up", "-"}},
        // A click is both edges in one frame, press first.
        {"click",
         false,
         [](ScriptedInput& in) {
             in.MouseDown({5, 5});
             in.MouseUp({5, 5});
         },
         {"mouse down mouse up pointer down pointer up", "-", "-"}},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps held buttons and recorded frames from carrying over.
        Fixture f;
        f.t.input().SetTouchDevice(c.touchPath);
        c.script(f.t.input());
        f.t.Step(3);
        EXPECT_EQ(f.watcher->frames, c.expected) << c.what;
    }
    // A release and a new press within one frame must not read as a press before a release.
    Fixture f;
    f.t.input().MouseDown({5, 5});
    f.t.Step(1);
    f.t.input().MouseUp({5, 5});
    f.t.input().MouseDown({6, 6});
    // The down and up flags carry no order, and both set together read as a click. So the release
    // takes the second frame and the new press waits for the third.
    f.t.Step(2);
    EXPECT_EQ(f.watcher->frames,
              (Frames{"mouse down mouse held pointer down", "mouse up pointer up",
                      "mouse down mouse held pointer down"}));
}

TEST(Input, TouchAndMouseAreKeptApart) {
    Fixture f;
    f.t.input().TouchDown({10, 10});
    f.t.Step(1);
    // A touch does not pose as a mouse button, even though no touch device was set.
    EXPECT_FALSE(f.input().GetMouseButtonDown(0));
    EXPECT_FALSE(f.input().GetMouseButton(0));
    EXPECT_EQ(f.input().touchCount(), 1);
    // Not the touch path: the pointer is the mouse, which did nothing.
    EXPECT_FALSE(f.input().pointer().down);
    f.t.input().MouseDown({20, 20});
    f.t.Step(1);
    // The finger has not moved since its first frame, so its phase goes from began to stationary.
    EXPECT_EQ(f.input().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(f.input().pointer().down);
    EXPECT_FALSE(f.input().pointer().isTouch);
}

TEST(Input, FingerIdsAreSmallAndStable) {
    Fixture f;
    f.t.input().SetTouchDevice(true);
    f.t.input().TouchDown({1, 1}, 9001);
    f.t.input().TouchDown({2, 2}, 42);
    f.t.Step(1);
    ASSERT_EQ(f.input().touchCount(), 2);
    // Platform ids 9001 and 42 become 0 and 1, in order of arrival.
    EXPECT_EQ(f.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(f.input().GetTouch(1).fingerId, 1);
    f.t.input().TouchUp({1, 1}, 9001);
    f.t.input().TouchMove({3, 4}, 42);
    f.t.Step(1);
    // A lifted touch stays in the list for the frame in which it ends, so the other finger is
    // still at index 1.
    EXPECT_EQ(f.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(f.input().GetTouch(1).phase, TouchPhase::Moved);
    // The finger went from (2, 2) to (3, 4).
    EXPECT_EQ(f.input().GetTouch(1).deltaPosition, glm::vec2(1, 2));
    f.t.input().TouchDown({5, 5}, 7);
    f.t.Step(1);
    // The lifted touch left; the second is first now and keeps its id; the new one takes 0.
    ASSERT_EQ(f.input().touchCount(), 2);
    EXPECT_EQ(f.input().GetTouch(0).fingerId, 1);
    EXPECT_EQ(f.input().GetTouch(1).fingerId, 0);
    // The pointer follows the first touch in the list, not the finger with id 0.
    EXPECT_EQ(f.input().pointer().fingerId, 1);
    // An index past the list yields a touch with id -1.
    EXPECT_EQ(f.input().GetTouch(5).fingerId, -1);
}

TEST(Input, PointerOverUiAsksTheHookWithScreenPixels) {
    Fixture f;
    Input& in = f.t.engine().input();
    EXPECT_FALSE(in.IsPointerOverUI());  // no UI yet
    std::vector<glm::vec2> asked;
    in.SetPointerOverUiHook([&](glm::vec2 p) {
        asked.push_back(p);
        // Screen y grows upward, so small values lie at the bottom.
        return p.y < 100.0f;  // a bottom bar
    });
    f.t.input().MouseMove({50, 40});
    f.t.input().TouchDown({60, 500}, 3);
    f.t.Step(1);
    EXPECT_TRUE(in.IsPointerOverUI());
    // The finger is at y = 500, above the bar, while the mouse at y = 40 is on it.
    EXPECT_FALSE(in.IsPointerOverUI(in.GetTouch(0).fingerId));
    EXPECT_FALSE(in.IsPointerOverUI(7));  // no such finger: nothing asked
    // Exactly two questions: stepping a frame asks nothing by itself, nor does an unknown finger.
    EXPECT_EQ(asked, (std::vector<glm::vec2>{{50, 40}, {60, 500}}));
    // On the touch path the pointer is the first touch.
    in.SetTouchPath(true);
    EXPECT_TRUE(in.isTouchPath());
    f.t.Step(1);
    // The query without an id now uses the touch at (60, 500) and no longer the mouse.
    EXPECT_FALSE(in.IsPointerOverUI());
}

TEST(Input, KeysHaveEdgesAndNames) {
    Fixture f;
    const Input& in = f.input();
    f.t.input().KeyDown(Key::A);
    // A press and release within one frame set both edges and leave the key not held, as a click
    // does for the mouse.
    f.t.input().KeyPress(Key::F11);
    f.t.Step(1);
    EXPECT_TRUE(in.GetKeyDown(Key::A));
    EXPECT_TRUE(in.GetKey(Key::A));
    EXPECT_TRUE(in.GetKeyDown(Key::F11));
    EXPECT_TRUE(in.GetKeyUp(Key::F11));
    EXPECT_FALSE(in.GetKey(Key::F11));
    f.t.Step(1);
    // The down edge lasts one frame, the held state until the release.
    EXPECT_FALSE(in.GetKeyDown(Key::A));
    EXPECT_TRUE(in.GetKey(Key::A));
    // Losing focus lets go of everything held.
    f.t.input().LoseFocus();
    f.t.Step(1);
    // Lost focus gives an up edge too, so code waiting for the release is not left hanging.
    EXPECT_TRUE(in.GetKeyUp(Key::A));
    EXPECT_FALSE(in.GetKey(Key::A));

    struct Name {
        const char* name;
        Key key;
    };
    // Lower case letters and bare digits are accepted: "r" is Key::R and "7" is Key::Alpha7.
    // Unknown names give Key::None.
    for (Name n : {Name{"A", Key::A}, Name{"r", Key::R}, Name{"Escape", Key::Escape},
                   Name{"F11", Key::F11}, Name{"7", Key::Alpha7}, Name{"Alpha0", Key::Alpha0},
                   Name{"Space", Key::Space}, Name{"Nope", Key::None}, Name{"", Key::None}}) {
        EXPECT_EQ(KeyFromName(n.name), n.key) << n.name;
        if (n.key != Key::None) {
            // Keys are compared, not strings, because two spellings can name the same key.
            EXPECT_EQ(KeyFromName(KeyName(n.key)), n.key) << n.name;
        }
    }
}
