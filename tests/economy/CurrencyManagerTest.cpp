/*
 * Checks the running balance that CurrencyManager keeps in the store, and the rounding in its
 * static MathCurrency. Each balance test builds its own Fixture, so it starts from an empty store
 * with a single manager in the scene.
 */
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "support/TestEngine.h"

namespace {
struct Fixture {
    TestEngine t;
    CurrencyManager* cm = nullptr;
    Fixture() {
        t.Load([this](Scene& s) {
            cm = &s.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();
        });
    }
};
}  // namespace

TEST(CurrencyManager, AddsToTheSavedBalance) {
    Fixture f;
    EXPECT_EQ(CurrencyManager::instance.get(), f.cm);
    f.cm->AddCurrency(2.5f);
    EXPECT_FLOAT_EQ(f.t.store().GetFloat("Currency"), 2.5f);
    f.cm->AddCurrency(100);
    f.cm->AddCurrency(100);
    EXPECT_FLOAT_EQ(f.t.store().GetFloat("Currency"), 202.5f);
    EXPECT_FLOAT_EQ(f.cm->Currency, 202.5f);
}

TEST(CurrencyManager, RemoveWritesNothing) {
    Fixture f;
    EXPECT_FLOAT_EQ(f.cm->RemoveCurrency(30), -30.0f) << "no key reads as 0";
    f.t.store().SetFloat("Currency", 100);
    EXPECT_FLOAT_EQ(f.cm->RemoveCurrency(30), 70.0f);
    EXPECT_FLOAT_EQ(f.cm->ReturnCurrency(), 100.0f);
}

TEST(CurrencyManager, MathCurrencyRoundsToEvenHundredths) {
    struct Case {
        float amount;
        int orbs;
        float expected;
    };
    // Both fractions sit exactly halfway between hundredths: 12.5 goes to 12 and 37.5 to 38. The
    // amount is rounded before it is scaled: 0.12 doubled is 0.24, where rounding last would leave
    // 0.25.
    for (Case c : {Case{0.125f, 8, 0.24f}, Case{0.375f, 4, 0.38f}, Case{3.3f, 0, 0.0f}}) {
        EXPECT_FLOAT_EQ(CurrencyManager::MathCurrency(c.amount, c.orbs), c.expected) << c.amount;
    }
}
