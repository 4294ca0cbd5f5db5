// Records mono 32-bit float samples into a WAV file as they come (what the mixer plays, for
// measuring a session's sound from outside). The header's sizes are written at Close.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Expected.h"

class WavWriter {
  public:
    /// Creates (or empties) `path` and writes a header for `sampleRate`; fails with one line
    /// naming the path.
    static Expected<std::unique_ptr<WavWriter>> Open(const std::string& path, int sampleRate);
    /// Closes the file if Close was not called (a failure then goes unreported).
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Appends `count` samples. After a failed write the file is given up and every later
    /// call fails too.
    Status Append(const float* samples, size_t count);
    /// Writes the header's sizes and closes the file; further calls fail.
    Status Close();
    size_t written() const { return written_; }

  private:
    WavWriter(std::FILE* file, std::string path, int sampleRate)
        : file_(file), path_(std::move(path)), sampleRate_(sampleRate) {}
    Status Fail(const char* what);

    std::FILE* file_;
    std::string path_;
    int sampleRate_;
    size_t written_ = 0;
};
