// A store that lives in memory only: the tests' store, and the read cache of the SQLite store.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/storage/KeyValueStore.h"

/// One stored value; the variant index is its kind.
using StoredValue = std::variant<int32_t, float, std::string>;

class MemoryStore : public KeyValueStore {
  public:
    int32_t GetInt(std::string_view key) const override;
    float GetFloat(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const override;
    bool KindOf(std::string_view key, ValueKind& kind) const override;

    /// Puts a value in place without the checks of the setters (loading from disk).
    void Put(std::string key, StoredValue value) { values_[std::move(key)] = std::move(value); }
    const StoredValue* Find(std::string_view key) const;
    size_t size() const { return values_.size(); }

  private:
    void Assign(std::string_view key, StoredValue value);

    // std::less<> lets string_view keys look up without building a std::string.
    std::map<std::string, StoredValue, std::less<>> values_;
};

/// Kind of a stored value.
inline ValueKind KindOfValue(const StoredValue& v) { return static_cast<ValueKind>(v.index()); }
