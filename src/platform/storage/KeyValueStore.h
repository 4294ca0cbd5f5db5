// The persistent key-value store the game saves into: string keys holding a 32-bit int, a
// 32-bit real or a string. A missing key, or one read as another kind than it holds, reads as
// that kind's zero value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class ValueKind : uint8_t { Int, Real, String };

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    /// The engine's store, or a process-wide memory store when no engine runs.
    static KeyValueStore& Current();
    static void SetCurrent(KeyValueStore* store);

    virtual int32_t GetInt(std::string_view key) const = 0;
    virtual float GetFloat(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// A non-finite value is refused with one debug-log line and the old value stays.
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    /// Every key with its kind, sorted by key (for state dumps and tests).
    virtual void ForEach(
        const std::function<void(const std::string& key, ValueKind kind)>& fn) const = 0;
    /// The kind a key holds; false when absent.
    virtual bool KindOf(std::string_view key, ValueKind& kind) const = 0;

    /// Makes the writes since the last commit durable, all or none. Called once a frame by the
    /// engine; a store that keeps nothing on disk does nothing.
    virtual void Commit() {}

    /// A message for the player about the save, set when the store had to start fresh (a
    /// damaged save was kept aside); empty otherwise. The UI shows it once at start-up.
    virtual std::string_view startupNotice() const { return {}; }

    /// True once after the store's contents were replaced by what the disk holds (a save that
    /// could only be read late): whatever was built on the old contents must read them again.
    virtual bool TakeReloaded() { return false; }
};
