/*
 * Picks a bonus at random and saves it, unless one is already waiting. A draw of 0 is saved too,
 * so it also blocks a new draw.
 */
#include "economy/Rewards.h"

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/device/Random.h"
#include "platform/storage/KeyValueStore.h"

void Rewards::Start() {
    if (!KeyValueStore::Current().HasKey(SaveKeys::Reward))
        SaveManager::SaveFloat(SaveKeys::Reward, RandomReward());
}

float Rewards::RandomReward() {
    // Four of the twenty values pay and the other sixteen give 0.
    switch (Random::Current().Range(0, 20)) {
        case 5:
            return RewardAmount_1;
        case 10:
            return RewardAmount_2;
        case 12:
            return RewardAmount_3;
        case 15:
            return RewardAmount_4;
        default:
            return 0.0f;
    }
}
