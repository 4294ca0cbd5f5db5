/*
 * Sends each call that names a key to one of two stores: Of picks the memory store apart_ for a
 * key in masked_ and below_ for the rest. DeleteAll and ForEach name no key, so they deal with
 * both stores themselves.
 */
#include "platform/storage/MaskedStore.h"

#include <map>
#include <utility>

MaskedStore::MaskedStore(KeyValueStore& below, std::vector<std::string> masked)
    : below_(below),
      masked_(std::make_move_iterator(masked.begin()), std::make_move_iterator(masked.end())) {}

int32_t MaskedStore::GetInt(std::string_view key) const { return Of(key).GetInt(key); }
float MaskedStore::GetFloat(std::string_view key) const { return Of(key).GetFloat(key); }
std::string MaskedStore::GetString(std::string_view key) const { return Of(key).GetString(key); }
void MaskedStore::SetInt(std::string_view key, int32_t value) { Of(key).SetInt(key, value); }
void MaskedStore::SetFloat(std::string_view key, float value) { Of(key).SetFloat(key, value); }
void MaskedStore::SetString(std::string_view key, std::string_view value) {
    Of(key).SetString(key, value);
}
bool MaskedStore::HasKey(std::string_view key) const { return Of(key).HasKey(key); }
void MaskedStore::DeleteKey(std::string_view key) { Of(key).DeleteKey(key); }

void MaskedStore::DeleteAll() {
    apart_.DeleteAll();
    below_.DeleteAll();
}

void MaskedStore::ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const {
    // Sorted by key, as every store lists them.
    std::map<std::string, ValueKind> keys;
    // Masked keys are skipped here because emplace keeps the first entry: a masked key held below
    // as Int would hide a String in apart_, or be listed while HasKey says false.
    below_.ForEach([&](const std::string& key, ValueKind kind) {
        if (!Masked(key)) keys.emplace(key, kind);
    });
    apart_.ForEach([&](const std::string& key, ValueKind kind) { keys.emplace(key, kind); });
    // Runs on the merged copy after both walks, so a callback may change the stores.
    for (const auto& [key, kind] : keys) fn(key, kind);
}

bool MaskedStore::KindOf(std::string_view key, ValueKind& kind) const {
    return Of(key).KindOf(key, kind);
}
