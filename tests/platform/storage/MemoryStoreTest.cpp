/*
 * Pins down how the in-memory store answers for absent keys, reads of the wrong kind, refused
 * values and deletions. Such a read gives the zero of the requested type, and a key holds one
 * value of one kind at a time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/storage/MemoryStore.h"
#include "support/TestEngine.h"

TEST(MemoryStore, MissingAndMismatchedKindsReadAsZero) {
    MemoryStore s;
    EXPECT_EQ(s.GetInt("Level"), 0);
    EXPECT_EQ(s.GetFloat("Currency"), 0.0f);
    EXPECT_EQ(s.GetString("Blue"), "");
    s.SetString("Blue", "Blue");
    s.SetFloat("Currency", 12.5f);
    EXPECT_EQ(s.GetInt("Blue"), 0);
    EXPECT_EQ(s.GetFloat("Blue"), 0.0f);
    EXPECT_EQ(s.GetString("Currency"), "");
    s.SetInt("Currency", 3);  // a write of another kind replaces the kind
    ValueKind kind;
    ASSERT_TRUE(s.KindOf("Currency", kind));
    EXPECT_EQ(kind, ValueKind::Int);
}

TEST(MemoryStore, RefusesNonFiniteRealsAndKeepsTheOldValue) {
    TestEngine t;
    t.store().SetFloat("Currency", 5.0f);
    t.store().SetFloat("Currency", NAN);
    t.store().SetFloat("Currency", INFINITY);
    EXPECT_EQ(t.store().GetFloat("Currency"), 5.0f);
    // NAN and INFINITY are logged once each; the accepted 5.0f is not.
    EXPECT_EQ(t.log().Count("refused non-finite"), 2);
}

TEST(MemoryStore, DeleteOneAndAll) {
    MemoryStore s;
    s.SetInt("Deaths", 2);
    s.SetInt("OrbsHit", 9);
    s.DeleteKey("Deaths");
    // Deleting an absent key must leave the others alone.
    s.DeleteKey("missing");
    EXPECT_FALSE(s.HasKey("Deaths"));
    EXPECT_TRUE(s.HasKey("OrbsHit"));
    s.DeleteAll();
    EXPECT_EQ(s.size(), 0u);
}
