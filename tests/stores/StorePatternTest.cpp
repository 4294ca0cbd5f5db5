// The price check the three store pages share, against balances that 32-bit sums leave a hair
// off a whole cent.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/SaveKeys.h"
#include "stores/StorePattern.h"
#include "support/TestEngine.h"

// Each test writes a balance under SaveKeys::Currency in a TestEngine's store, then calls
// StorePattern, which is handed only the cost, so the balance must be stored first. One test
// checks the affordability verdict alone; the other follows a purchase through to the balance left
// behind.
TEST(StorePattern, APriceIsAffordableWhenTheBalanceShownToTheCentReachesIt) {
    struct Case {
        float balance;
        float cost;
        bool affordable;
    } cases[] = {
        {4.9999995f, 5.0f, true},  // shows "$5.00"
        {4.995f, 5.0f, false},     // stored just under 4.995: shows "$4.99"
        {4.994f, 5.0f, false},
        {4.99f, 5.0f, false},
        {5.0f, 5.0f, true},
        {5.0000005f, 5.0f, true},
        {8.549999f, 8.55f, true},  // an autoplay save's balance
        {8.549999f, 8.56f, false},
        {8.554999f, 8.56f, false},
        {8.555f, 8.56f, true},  // stored a hair above 8.555
        {0.004f, 0.0f, true},
        {0.0f, 0.01f, false},
        {100.0f, -1.0f, false},
        {100.0f, std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::max(), 1e30f, true},
    };
    for (const Case& c : cases) {
        // A new engine per row keeps one case's balance out of the next.
        TestEngine t;
        t.store().SetFloat(SaveKeys::Currency, c.balance);
        // Nine significant digits tell any two floats apart, so a failure on 4.9999995f doesn't
        // print as 5.
        EXPECT_EQ(StorePattern::CanAfford(c.cost), c.affordable)
            << "balance " << fmt::format("{:.9g}", c.balance) << " shown as "
            << fmt::format("${:.2f}", c.balance) << ", cost " << c.cost;
    }
}

TEST(StorePattern, PayingWhatTheRoundedBalanceCoveredLeavesNothingRatherThanADebt) {
    TestEngine t;
    t.store().SetFloat(SaveKeys::Currency, 4.9999995f);
    ASSERT_TRUE(StorePattern::CanAfford(5.0f));
    StorePattern::Pay(5.0f);
    // Plain subtraction would leave about -0.0000005 here.
    EXPECT_EQ(t.store().GetFloat(SaveKeys::Currency), 0.0f);
    // Negative zero equals 0.0f, so the comparison above would let it through.
    EXPECT_FALSE(std::signbit(t.store().GetFloat(SaveKeys::Currency)));

    t.store().SetFloat(SaveKeys::Currency, 12.5f);
    StorePattern::Pay(5.0f);
    // 12.5, 5 and 7.5 are exact in binary, so exact equality is fair.
    EXPECT_EQ(t.store().GetFloat(SaveKeys::Currency), 7.5f);
}
