// A store over another in which some keys are set apart: they read and write a memory copy
// that starts empty, and every other key is the store below. A session can then play as if
// those keys had never been written, without touching what the save holds for them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/storage/MemoryStore.h"

class MaskedStore : public KeyValueStore {
  public:
    /// `below` must outlive this store.
    MaskedStore(KeyValueStore& below, std::vector<std::string> masked);

    int32_t GetInt(std::string_view key) const override;
    float GetFloat(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    /// Erases the save below too: the erase a player asks for is of everything.
    void DeleteAll() override;
    void ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const override;
    bool KindOf(std::string_view key, ValueKind& kind) const override;
    void Commit() override { below_.Commit(); }
    std::string_view startupNotice() const override { return below_.startupNotice(); }
    bool TakeReloaded() override { return below_.TakeReloaded(); }

    KeyValueStore& below() const { return below_; }

  private:
    bool Masked(std::string_view key) const { return masked_.count(key) != 0; }
    KeyValueStore& Of(std::string_view key) { return Masked(key) ? apart_ : below_; }
    const KeyValueStore& Of(std::string_view key) const {
        return Masked(key) ? static_cast<const KeyValueStore&>(apart_) : below_;
    }

    KeyValueStore& below_;
    std::set<std::string, std::less<>> masked_;
    MemoryStore apart_;
};
