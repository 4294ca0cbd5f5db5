/*
 * Passes reads and writes of saved values straight to the key-value store. The current store is
 * looked up afresh on each call and nothing is kept here, so there is no copy that could go stale.
 */
#include "common/SaveManager.h"

#include "platform/storage/KeyValueStore.h"

void SaveManager::SaveInt(std::string_view Valuename, int value) {
    KeyValueStore::Current().SetInt(Valuename, value);
}

void SaveManager::SaveFloat(std::string_view Valuename, float value) {
    KeyValueStore::Current().SetFloat(Valuename, value);
}

void SaveManager::SaveString(std::string_view Valuename, std::string_view value) {
    KeyValueStore::Current().SetString(Valuename, value);
}

int SaveManager::GetInt(std::string_view Valuename) {
    return KeyValueStore::Current().GetInt(Valuename);
}

float SaveManager::GetFloat(std::string_view Valuename) {
    return KeyValueStore::Current().GetFloat(Valuename);
}

std::string SaveManager::GetString(std::string_view Valuename) {
    return KeyValueStore::Current().GetString(Valuename);
}
