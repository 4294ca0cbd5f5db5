#include "platform/storage/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The user's file-creation mask. The only portable way to read it also sets it, and for that
// moment a file or folder made on any other thread (the sound bank renders on one, the audio
// device plays on another) would be open to everyone; so it is read once, before main starts
// any thread, and never touched again.
mode_t ReadUserMask() {
#ifdef __EMSCRIPTEN__
    // There is no user's mask there: emscripten's C library starts with 0777, which would
    // leave the file mode 0000, unreadable even to the game. A desktop's usual mask instead.
    return 022;
#else
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
#endif
}

const mode_t g_userMask = ReadUserMask();

}  // namespace

Status FileWriter::MayReplace(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return Failure{"cannot write " + path + ": " + std::strerror(errno)};
    }
    if (S_ISREG(info.st_mode)) return {};
    return Failure{"cannot write " + path + ": " +
                   (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file")};
}

Status FileWriter::Replace(const std::string& path, std::string_view bytes) {
    if (Status allowed = MayReplace(path); !allowed) return allowed;
    // A unique name beside the target: a rename stays within one file system, and a file
    // someone left at a fixed name is never taken over.
    std::vector<char> temporary(path.begin(), path.end());
    for (const char c : std::string_view(".XXXXXX")) temporary.push_back(c);
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Failure{"cannot write " + path + ": " + std::strerror(errno)};
    const auto fail = [&](int code) -> Status {
        unlink(temporary.data());
        return Failure{"cannot write " + path + ": " + std::strerror(code)};
    };
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            close(fd);
            return fail(code);
        }
        written += static_cast<size_t>(n);
    }
    // mkstemp makes the file private; a dump or a picture is as readable as any other file.
    fchmod(fd, 0666 & ~g_userMask);
    if (fsync(fd) != 0) {
        const int code = errno;
        close(fd);
        return fail(code);
    }
    if (close(fd) != 0) return fail(errno);
    if (rename(temporary.data(), path.c_str()) != 0) return fail(errno);
    return {};
}
