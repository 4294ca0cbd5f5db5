// How a start-up step reports: done, or one line saying why not. The line is what the player
// reads after "orbfling: ", so it names what failed (a file, an entry, a field) and why.
#pragma once

#include <string>
#include <utility>

/// Why a step failed; converts into a failed Status or Expected.
struct Failure {
    std::string message;
};

class Status {
  public:
    /// Success.
    Status() = default;
    /// A failed step; `failure` says why.
    Status(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    /// One line; empty on success.
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};
