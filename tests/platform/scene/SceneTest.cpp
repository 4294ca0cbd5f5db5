/*
 * Checks the order in which a scene calls its components, and how objects are created, looked up,
 * destroyed, reloaded and pooled. Most tests load a small scene, advance it frame by frame and
 * compare the log that recording components share against an exact list, so a missing, extra or
 * swapped call fails. Clearing the log between phases limits a comparison to what happened since.
 * The helper components act from inside Awake, Start or Update, where it matters whether an effect
 * comes at once, at the end of the frame or in the next one.
 */
#include <gtest/gtest.h>

#include "support/CallRecorder.h"
#include "support/TestEngine.h"

using Calls = std::vector<std::string>;

namespace {

// Records in Awake whether a CallRecorder is already on the same object, which reveals if Awake
// ran before or after the object was fully built.
class Finder : public Component {
  public:
    explicit Finder(CallLog& log) : log_(log) {}
    void Awake() override {
        log_.Add(GetComponent<CallRecorder>() ? "Awake saw sibling" : "Awake alone", "F");
    }

  private:
    CallLog& log_;
};

// Creates one child object from inside its first Update; the flag keeps later frames from adding
// more and blurring the log.
class Spawner : public Component {
  public:
    explicit Spawner(CallLog& log) : log_(log) {}
    void Update() override {
        if (spawned_) return;
        spawned_ = true;
        scene().CreateObject("child").AddComponent<CallRecorder>(log_, "New");
    }

  private:
    CallLog& log_;
    bool spawned_ = false;
};

// A singleton that survives scene loads. The first to awake claims `instance` and marks its object
// to be kept; a later one finds the place taken and destroys its own object, leaving the pointer
// untouched. As the Ref is static it outlasts each test's engine, so a test that uses it has to
// reset it.
class Single : public Component {
  public:
    static Ref<Single> instance;
    void Awake() override {
        if (instance && instance.get() != this) {
            scene().Destroy(gameObject());
            return;
        }
        instance = this;
        scene().DontDestroyOnLoad(gameObject());
    }
};
Ref<Single> Single::instance;

class Tail : public Component {};

// Activates its object's first child when it starts.
class Opener : public Component {
  public:
    // Start activates exactly the object handed in here. It is held by reference, so it must still
    // exist when Start runs.
    explicit Opener(GameObject& panel) : panel_(panel) {}
    void Start() override { panel_.SetActive(true); }

  private:
    GameObject& panel_;
};

// A particle of a burst: counts its frames, changes its object as it lives, and goes after a
// routine's wait.
class Spark : public Component {
  public:
    int updates = 0;
    void Start() override { StartRoutine(Fade()); }
    void Update() override {
        ++updates;
        // Tag and layer are changed on purpose: if a later copy gets this object's storage, traces
        // left behind would show up in its tag or layer.
        gameObject().SetTag("Spent");
        gameObject().SetLayer(5);
    }
    // A coroutine: it gives control back for 0.05 seconds and then destroys its own object, taking
    // the trail below it along.
    Routine Fade() {
        co_await WaitSeconds{0.05f};
        scene().Destroy(gameObject());
    }
};

// Makes `size` copies in the Update after `fire` is set. Clearing the flag limits it to one burst
// per request, and `made` is emptied first, so it refers to the latest burst alone.
class Burst : public Component {
  public:
    int size = 30;
    bool fire = false;
    std::vector<Ref<Spark>> made;
    void Update() override {
        if (!fire) return;
        fire = false;
        made.clear();
        for (int i = 0; i < size; ++i) {
            // Each copy is two objects, a spark and its child trail, so a burst of 30 asks the
            // pool for 60. They are made during Update and therefore start in the following frame.
            GameObject& o = scene().Instantiate(
                [](GameObject& p) {
                    p.AddComponent<Spark>();
                    p.scene().CreateObject("Trail", &p).AddComponent<Tail>();
                },
                glm::vec3(0.0f));
            made.push_back(o.GetComponent<Spark>());
        }
    }
};

}  // namespace

TEST(Scene, LifecycleRunsInFrameOrderAndCreationOrder) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    t.Load([&](Scene& s) {
        s.CreateObject("a").AddComponent<CallRecorder>(log, "A");
        s.CreateObject("b").AddComponent<CallRecorder>(log, "B");
    });
    // A scene build runs every Awake after the whole scene exists; Start waits for the frame.
    EXPECT_EQ(log.calls, (Calls{"Awake:A", "OnEnable:A", "Awake:B", "OnEnable:B"}));
    log.calls.clear();
    // Two frames show that Start comes once, ahead of the first Update, and that every Update of a
    // frame is finished before its first LateUpdate.
    t.Step(2);
    EXPECT_EQ(log.calls,
              (Calls{"Start:A", "Start:B", "Update:A", "Update:B", "LateUpdate:A", "LateUpdate:B",
                     "Update:A", "Update:B", "LateUpdate:A", "LateUpdate:B"}));
}

TEST(Scene, InstantiatedTemplateAwakesAfterItIsBuilt) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    t.Load([](Scene&) {});
    // Finder is added before the CallRecorder it looks for. It can see its sibling only if Awake
    // is held back until the whole template has run.
    ObjectTemplate tmpl = [&](GameObject& o) {
        o.SetName("Orb");
        o.AddComponent<Finder>(log);
        o.AddComponent<CallRecorder>(log, "R");
    };
    GameObject& copy = t.scene().Instantiate(tmpl, {3, 4, 0});
    EXPECT_EQ(log.calls, (Calls{"Awake saw sibling:F", "Awake:R", "OnEnable:R"}));
    EXPECT_EQ(copy.name(), "Orb");
    EXPECT_EQ(copy.transform().position(), glm::vec3(3, 4, 0));
}

TEST(Scene, InactiveObjectAwakesWhenFirstActivatedAndStopsWhenDeactivated) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    GameObject* panel = nullptr;
    t.Load([&](Scene& s) {
        panel = &s.CreateObject("Panel");
        panel->SetActive(false);
        // The label is active itself; the inactive panel above it is enough to hold back all its
        // calls, Awake included.
        s.CreateObject("Label", panel).AddComponent<CallRecorder>(log, "L");
    });
    t.Step();
    EXPECT_TRUE(log.calls.empty());
    panel->SetActive(true);
    t.Step();
    EXPECT_EQ(log.calls, (Calls{"Awake:L", "OnEnable:L", "Start:L", "Update:L", "LateUpdate:L"}));
    log.calls.clear();
    panel->SetActive(false);
    t.Step();
    // Coming back gives OnEnable but no second Awake, and the frame spent inactive has left no
    // Update in the log.
    panel->SetActive(true);
    EXPECT_EQ(log.calls, (Calls{"OnDisable:L", "OnEnable:L"}));
}

TEST(Scene, DisabledComponentStartsWhenEnabled) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    CallRecorder* combo = nullptr;
    t.Load([&](Scene& s) {
        combo = &s.CreateObject("Ball").AddComponent<CallRecorder>(log, "C");
        // Here the component is disabled and its object stays active. That does not hold back
        // Awake, unlike an inactive object; OnEnable, Start and the updates wait for SetEnabled.
        combo->SetEnabled(false);
    });
    t.Step(3);
    EXPECT_EQ(log.calls, (Calls{"Awake:C"}));
    combo->SetEnabled(true);
    t.Step();
    EXPECT_EQ(log.calls, (Calls{"Awake:C", "OnEnable:C", "Start:C", "Update:C", "LateUpdate:C"}));
}

TEST(Scene, AComponentThatStartsLateStillUpdatesInCreationOrder) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    CallRecorder* first = nullptr;
    t.Load([&](Scene& s) {
        first = &s.CreateObject("First").AddComponent<CallRecorder>(log, "A");
        // The first object misses a whole frame, so the second has started and updated before it.
        first->SetEnabled(false);
        s.CreateObject("Second").AddComponent<CallRecorder>(log, "B");
    });
    t.Step();
    log.calls.clear();
    first->SetEnabled(true);
    t.Step();
    // A updates ahead of B although it started a frame later: the order comes from creation, not
    // from the moment of starting.
    EXPECT_EQ(log.calls, (Calls{"OnEnable:A", "Start:A", "Update:A", "Update:B", "LateUpdate:A",
                                "LateUpdate:B"}));
}

TEST(Scene, AComponentThatAStartMakesReadyStartsInTheNextFrame) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    t.Load([&](Scene& s) {
        // The label waits ahead of the opener: the opener's Start comes after the label's turn.
        GameObject& panel = s.CreateObject("Panel");
        panel.SetActive(false);
        s.CreateObject("Label", &panel).AddComponent<CallRecorder>(log, "L");
        s.CreateObject("Menu").AddComponent<Opener>(panel);
    });
    t.Step();
    // The panel was opened during this frame's Starts, after the label's turn. The label awakes
    // and is enabled right there, but gets neither Start nor Update until the next frame.
    EXPECT_EQ(log.calls, (Calls{"Awake:L", "OnEnable:L"}));
    t.Step();
    EXPECT_EQ(log.calls, (Calls{"Awake:L", "OnEnable:L", "Start:L", "Update:L", "LateUpdate:L"}));
}

TEST(Scene, ComponentCreatedDuringUpdateWaitsForNextFrame) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    t.Load([&](Scene& s) { s.CreateObject("spawner").AddComponent<Spawner>(log); });
    t.Step();
    // Awake and OnEnable run inside AddComponent, in the middle of the spawner's Update. No
    // LateUpdate may follow in this frame, because a component must have started first.
    EXPECT_EQ(log.calls, (Calls{"Awake:New", "OnEnable:New"}));
    t.Step();
    EXPECT_EQ(log.calls,
              (Calls{"Awake:New", "OnEnable:New", "Start:New", "Update:New", "LateUpdate:New"}));
}

TEST(Scene, DestroyTakesEffectAtEndOfFrameWithChildrenAndIsHarmlessTwice) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    GameObject* parent = nullptr;
    t.Load([&](Scene& s) {
        parent = &s.CreateObject("P");
        parent->AddComponent<CallRecorder>(log, "P");
        s.CreateObject("C", parent).AddComponent<CallRecorder>(log, "C");
        s.CreateObject("Other").AddComponent<CallRecorder>(log, "O");
    });
    t.Step();
    log.calls.clear();
    Ref<GameObject> ref(parent);
    t.scene().Destroy(*parent);
    // The second call must not queue the object again; the list below would then show OnDisable
    // and OnDestroy twice.
    t.scene().Destroy(*parent);
    EXPECT_TRUE(ref) << "an object lives until the end of the frame";
    t.Step();
    EXPECT_FALSE(ref);
    // Objects marked for destruction get no further Update or LateUpdate. The teardown follows at
    // the end of the frame, parent before child, each component being disabled before it is
    // destroyed.
    EXPECT_EQ(log.calls, (Calls{"Update:O", "LateUpdate:O", "OnDisable:P", "OnDestroy:P",
                                "OnDisable:C", "OnDestroy:C"}));
    EXPECT_EQ(t.scene().objectCount(), 1u);
    EXPECT_EQ(t.scene().Find("C"), nullptr);
}

TEST(Scene, ReloadKeepsSurvivorsAndDuplicateSingletonRemovesItself) {
    TestEngine t;
    int builds = 0;
    t.Load([&](Scene& s) {
        ++builds;
        // The build creates this object on every load, so the reload meets the survivor with a
        // duplicate. That is the situation under test.
        s.CreateObject("AudioManager").AddComponent<Single>();
        s.CreateObject("Ball");
    });
    Single* first = Single::instance.get();
    ASSERT_NE(first, nullptr);
    t.engine().scenes().LoadScene(0);
    EXPECT_EQ(builds, 1) << "a load waits for the end of the frame";
    // The load happens at the end of the first frame. The second gives the duplicate, which asks
    // for its own destruction in Awake, another end of frame to disappear in.
    t.Step();
    t.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Single::instance.get(), first);
    std::vector<Single*> all;
    t.scene().FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(t.scene().objectCount(), 2u);  // the survivor and the new ball
    // The initial load counts as well as the reload.
    EXPECT_EQ(t.engine().scenes().loadCount(), 2);
    // Releases the static pointer before the engine goes, so that the next use of Single starts
    // without an instance.
    Single::instance.reset();
}

TEST(Scene, LookupsByTypeRespectActivity) {
    CallLog log;  // outlives the engine, whose teardown still records
    TestEngine t;
    GameObject* root = nullptr;
    t.Load([&](Scene& s) {
        root = &s.CreateObject("Root");
        GameObject& hidden = s.CreateObject("Hidden", root);
        // Hidden is created ahead of Shown, so a lookup that ignored activity would return it
        // first. Passing true below does just that.
        hidden.SetActive(false);
        hidden.AddComponent<CallRecorder>(log, "H");
        s.CreateObject("Shown", root).AddComponent<CallRecorder>(log, "S");
    });
    auto* found = root->GetComponentInChildren<CallRecorder>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), "Shown");
    EXPECT_EQ(root->GetComponentInChildren<CallRecorder>(true)->gameObject().name(), "Hidden");
    EXPECT_EQ(t.scene().FindObjectOfType<CallRecorder>()->gameObject().name(), "Shown");
    // The search upwards begins at the object itself, so Hidden finds its own component. FindChild
    // reaches inactive children, whereas the scene's Find below does not.
    EXPECT_EQ(root->FindChild("Hidden")->GetComponentInParent<CallRecorder>(),
              root->FindChild("Hidden")->GetComponent<CallRecorder>());
    EXPECT_EQ(t.scene().Find("Hidden"), nullptr);
}

TEST(Scene, TransformFollowsParent) {
    TestEngine t;
    t.Load([](Scene&) {});
    GameObject& parent = t.scene().CreateObject("P");
    GameObject& child = t.scene().CreateObject("C", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    parent.transform().SetPosition({10, 0, 0});
    // Instantiate returns a finished copy, so its Spark can be fetched straight away.
    parent.transform().SetAngleZ(90);
    // Parent and child combine here: the local offset (1, 0) turned by 90 degrees becomes (0, 1),
    // and the parent's position makes it (10, 1).
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    child.SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().y, 1, 1e-5) << "world position stays on reparenting";
    EXPECT_NEAR(child.transform().angleZ(), 90, 1e-4);
}

TEST(Scene, ABurstMadeAgainReusesTheLastOnesStorageAndEachCopyStartsFresh) {
    TestEngine t;
    Burst* burst = nullptr;
    t.Load([&](Scene& s) { burst = &s.CreateObject("Burst").AddComponent<Burst>(); });
    t.Step();
    size_t reserved = 0;
    for (int round = 0; round < 3; ++round) {
        burst->fire = true;
        // The burst is made in this frame's Update and its sparks have not started yet. They can
        // therefore be inspected exactly as the template left them.
        t.Step();
        std::vector<Ref<Spark>> previous = burst->made;
        ASSERT_EQ(previous.size(), 30u);
        for (const Ref<Spark>& spark : previous) {
            ASSERT_TRUE(spark) << "round " << round;
            // Whatever the last burst's copies became, these start as the template makes them.
            EXPECT_EQ(spark->updates, 0) << "round " << round;
            EXPECT_EQ(spark->gameObject().tag(), "Untagged") << "round " << round;
            EXPECT_EQ(spark->gameObject().layer(), 0) << "round " << round;
            EXPECT_EQ(spark->gameObject().children().size(), 1u);
        }
        // The sparks' first own frame: each now starts, counts an update and marks its object.
        t.Step();
        EXPECT_EQ(previous.front()->gameObject().tag(), "Spent");
        // Ten frames are about 0.17 seconds, well past the wait of 0.05, so all copies and their
        // trails are gone and Burst's object alone remains.
        t.Step(10);
        for (const Ref<Spark>& spark : previous) EXPECT_FALSE(spark) << "gone after its wait";
        EXPECT_EQ(t.scene().objectCount(), 1u);
        // The first burst sizes the pool; the later ones live in the same memory.
        if (round == 0) reserved = t.scene().pool().reservedBytes();
        // In round 0 this compares the value with itself; the check bites from round 1 on, when
        // another 60 objects must fit into memory already reserved.
        EXPECT_EQ(t.scene().pool().reservedBytes(), reserved) << "round " << round;
    }
}
