// The slot behind a service's `Current()`: the instance the engine put there, else a fallback
// that lives for the process. Code that runs with no engine (a unit test of one class, start-up,
// a destructor after the engine went) then lands on a working default instead of a null pointer.
#pragma once

/// One per service, kept in the service's .cpp. `Fallback` is T or a default-constructible type
/// derived from it; it is built on the first `Get()` that finds the slot empty. Main thread only.
template <class T, class Fallback = T>
class ServiceSlot {
  public:
    /// The instance set, else the fallback.
    T& Get() const {
        if (current_) return *current_;
        static Fallback fallback;
        return fallback;
    }
    /// The instance set, or nullptr (for services with no sensible fallback).
    T* get() const { return current_; }
    /// Not owned; nullptr hands calls back to the fallback.
    void Set(T* instance) { current_ = instance; }
    /// Empties the slot if it still holds `instance`: a later instance set since is kept.
    void Release(const T* instance) {
        if (current_ == instance) current_ = nullptr;
    }

  private:
    T* current_ = nullptr;
};
