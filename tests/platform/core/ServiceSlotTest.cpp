/*
 * Checks which service a ServiceSlot hands out as instances are set and released: get() gives the
 * held pointer or null, while Get() gives a usable service by falling back to a shared Quiet.
 */
#include <gtest/gtest.h>

#include "platform/core/ServiceSlot.h"

namespace {

struct Service {
    virtual ~Service() = default;
    virtual int value() const { return 1; }
};

// Differs from the base in value(), so a test can tell which type answered.
struct Quiet : Service {
    int value() const override { return 0; }
};

}  // namespace

TEST(ServiceSlot, FallsBackWhileEmptyAndReleasesOnlyTheInstanceItHolds) {
    ServiceSlot<Service, Quiet> slot;
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(slot.Get().value(), 0) << "the fallback type, not the base";
    Service& fallback = slot.Get();
    EXPECT_EQ(&slot.Get(), &fallback) << "one fallback for the process";

    Service first, second;
    slot.Set(&first);
    EXPECT_EQ(&slot.Get(), &first);
    slot.Set(&second);
    // The first going away must not empty a slot that a later instance has taken.
    slot.Release(&first);
    EXPECT_EQ(slot.get(), &second);
    slot.Release(&second);
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(&slot.Get(), &fallback);
}
