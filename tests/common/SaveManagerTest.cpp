/*
 * Checks that the static SaveManager calls and the running engine's store see the same values, in
 * both directions, and that a written value gets to disk. An engine must exist before the calls
 * are made, as they take no store of their own.
 */
#include <gtest/gtest.h>

#include "common/SaveManager.h"
#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

TEST(SaveManager, ReadsAndWritesTheEnginesStore) {
    TestEngine t;
    // Keys that were never written read as zero or as empty text.
    EXPECT_EQ(SaveManager::GetInt("Level"), 0);
    EXPECT_EQ(SaveManager::GetFloat("Currency"), 0.0f);
    EXPECT_EQ(SaveManager::GetString("Blue"), "");

    SaveManager::SaveInt("Level", 4);
    SaveManager::SaveFloat("Currency", 2.5f);
    SaveManager::SaveString("Blue", "Blue");
    EXPECT_EQ(t.store().GetInt("Level"), 4);
    EXPECT_EQ(t.store().GetFloat("Currency"), 2.5f);
    EXPECT_EQ(t.store().GetString("Blue"), "Blue");

    t.store().SetFloat("XpColllected", 0.12f);
    EXPECT_EQ(SaveManager::GetFloat("XpColllected"), 0.12f);
    EXPECT_EQ(SaveManager::GetInt("XpColllected"), 0);
}

TEST(SaveManager, WritesReachTheSaveFileAtTheEndOfTheFrame) {
    TempDir dir;
    const std::string save = dir / "save.db";
    TestEngine t(std::make_unique<SqliteStore>(save));
    SaveManager::SaveFloat("Currency", 12.34f);
    SaveManager::SaveString("Red", "Red");
    t.Step();
    // A second store opened on the same path, while the engine still holds its own, sees only what
    // has reached the file.
    SqliteStore onDisk(save);
    EXPECT_EQ(onDisk.GetFloat("Currency"), 12.34f);
    EXPECT_EQ(onDisk.GetString("Red"), "Red");
}
