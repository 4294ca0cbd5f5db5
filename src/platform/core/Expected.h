// A start-up step that makes something: the thing, or one line saying why not (a Status with
// a value). std::expected is not available on every toolchain the game builds with.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Status.h"

template <class T>
class Expected {
  public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(Failure failure) : error_(std::move(failure.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    /// One line; empty on success.
    const std::string& error() const { return error_; }
    /// Success or the failure, without the value.
    Status status() const { return ok() ? Status() : Status(Failure{error_}); }

    /// Only on success.
    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

  private:
    std::optional<T> value_;
    std::string error_;
};
