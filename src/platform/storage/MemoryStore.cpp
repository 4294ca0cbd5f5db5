/*
 * Keeps typed values in an ordered map. Reads go through Find, which gives a pointer to the stored
 * variant, and a getter falls back to the zero value when the key is missing or holds another
 * kind. The typed setters end in Assign, which overwrites or inserts, so a key can change its
 * kind. The slot behind KeyValueStore's Current and SetCurrent lives here too.
 */
#include "platform/storage/MemoryStore.h"

#include <cmath>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"

namespace {
ServiceSlot<KeyValueStore, MemoryStore> g_current;
}

KeyValueStore& KeyValueStore::Current() { return g_current.Get(); }

void KeyValueStore::SetCurrent(KeyValueStore* store) { g_current.Set(store); }

const StoredValue* MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    // The pointer stays valid while other keys come and go, but dangles once this key is deleted.
    return it == values_.end() ? nullptr : &it->second;
}

int32_t MemoryStore::GetInt(std::string_view key) const {
    const StoredValue* v = Find(key);
    // No conversion between kinds: a key set as the float 2.5 reads as the int 0, not 2.
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

float MemoryStore::GetFloat(std::string_view key) const {
    const StoredValue* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : 0.0f;
}

std::string MemoryStore::GetString(std::string_view key) const {
    const StoredValue* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

void MemoryStore::Assign(std::string_view key, StoredValue value) {
    // Overwriting a key that exists builds no new key string.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
        return;
    }
    values_.emplace(std::string(key), std::move(value));
}

void MemoryStore::SetInt(std::string_view key, int32_t value) { Assign(key, value); }

void MemoryStore::SetFloat(std::string_view key, float value) {
    // A refused write leaves the key's earlier value in place.
    if (!std::isfinite(value)) {
        Debug::Log("Store: refused non-finite value for \"" + std::string(key) + "\"");
        return;
    }
    Assign(key, value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Assign(key, std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryStore::DeleteAll() { values_.clear(); }

void MemoryStore::ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const {
    // The callback must not delete the key it is given, as the loop still stands on that element.
    for (const auto& [key, value] : values_) fn(key, KindOfValue(value));
}

bool MemoryStore::KindOf(std::string_view key, ValueKind& kind) const {
    const StoredValue* v = Find(key);
    if (!v) return false;
    kind = KindOfValue(*v);
    return true;
}
