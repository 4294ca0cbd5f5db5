// One content file being read. It parses the JSON and keeps the first problem found, worded
// with the file, the entry and the field, so loading stops with one clear message.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/Status.h"

class ContentFile {
  public:
    /// The largest content file read: the shipped ones are a few KB.
    static constexpr uintmax_t kMaxBytes = 4u << 20;

    /// `path` is how messages name the file.
    explicit ContentFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    /// Parses `text` into root(). Fails, with the error recorded too, when it is not valid JSON
    /// (the message gives the line and column) or when one object holds the same field twice.
    Status Parse(std::string_view text);

    /// Reads the file from disk and parses it; fails, with the error recorded, when it cannot,
    /// when it is a folder or anything but a regular file, or when it is over kMaxBytes.
    Status Read();

    const nlohmann::json& root() const { return root_; }

    bool failed() const { return !error_.empty(); }
    /// Empty until a problem is recorded.
    const std::string& error() const { return error_; }

    /// Records "<file>: <entry>: field "<field>": <problem>" unless a problem is already
    /// recorded; an empty entry or field leaves that part out.
    void Fail(std::string_view entry, std::string_view field, std::string_view problem);

  private:
    std::string path_;
    nlohmann::json root_;
    std::string error_;
};
