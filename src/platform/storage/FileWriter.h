// Writes a whole file so that a reader sees the old file or the new one, never half of either,
// and a write that fails (a full disk, a read-only folder) is reported instead of leaving an
// empty or cut file behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Status.h"

class FileWriter {
  public:
    FileWriter() = delete;

    /// Puts `bytes` at `path` through a temporary file of a unique name in the same folder,
    /// flushed to disk and renamed over `path`. A `path` that exists and is not a regular file
    /// (a folder, a device, a pipe) is refused and left alone. Fails with one line naming the
    /// path on any failure; then `path` is as it was and no temporary file stays.
    static Status Replace(const std::string& path, std::string_view bytes);

    /// Whether `path` may be replaced: it does not exist or is a regular file.
    static Status MayReplace(const std::string& path);
};
