/*
 * Follows a list of enabled components through switching off, switching on and destruction. The
 * test component adds itself in OnEnable and removes itself in OnDisable and in its destructor, so
 * the list changes with the scene's own callbacks. It is kept per component type and reached
 * through static calls, not through a scene or engine.
 */
#include <gtest/gtest.h>

#include "platform/scene/EnabledList.h"
#include "support/TestEngine.h"

namespace {

struct Listed : Component {
    // OnDisable may have removed the entry already, so Remove must accept a component that is not
    // listed.
    ~Listed() override { EnabledList<Listed>::Remove(this); }
    void OnEnable() override { EnabledList<Listed>::Add(this); }
    void OnDisable() override { EnabledList<Listed>::Remove(this); }
};

std::vector<Listed*> Items() { return EnabledList<Listed>::items(); }

}  // namespace

TEST(EnabledList, KeepsEnabledInstancesInTheOrderTheyWereLastEnabled) {
    TestEngine t;
    Listed& a = t.scene().CreateObject("A").AddComponent<Listed>();
    Listed& b = t.scene().CreateObject("B").AddComponent<Listed>();
    EXPECT_EQ(Items(), (std::vector<Listed*>{&a, &b}));
    EXPECT_EQ(EnabledList<Listed>::last(), &b);

    // Enabled again, one moves to the end rather than being listed twice.
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    EXPECT_EQ(Items(), (std::vector<Listed*>{&b, &a}));

    b.gameObject().SetActive(false);
    EXPECT_EQ(Items(), (std::vector<Listed*>{&a}));

    // Destroyed, one leaves the list: no pointer outlives its component.
    t.scene().Destroy(a.gameObject());
    t.Step();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(EnabledList<Listed>::last(), nullptr);
    // b still existed while the list was empty; switched on, it is listed again.
    b.gameObject().SetActive(true);
    EXPECT_EQ(EnabledList<Listed>::last(), &b);
}
