// The debug log: plain lines kept in memory (tests read them), optionally echoed to a stream.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

class DebugLog {
  public:
    /// Lines beyond this many are dropped from the front, so a long soak run stays small.
    static constexpr size_t kMaxLines = 2000;

    /// The engine's log, or a process-wide one when no engine runs.
    static DebugLog& Current();
    static void SetCurrent(DebugLog* log);

    void Log(std::string_view line);
    /// Also writes every line to `stream` (stderr, a file); nullptr stops echoing. Not owned.
    void EchoTo(std::FILE* stream) { echo_ = stream; }

    const std::deque<std::string>& lines() const { return lines_; }
    /// Number of kept lines that contain `text`.
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines_.clear(); }

  private:
    std::deque<std::string> lines_;
    std::FILE* echo_ = nullptr;
};

/// The game's way to write a diagnostic line: `Debug::Log("Ad is not ready")`.
struct Debug {
    static void Log(std::string_view line) { DebugLog::Current().Log(line); }
};
