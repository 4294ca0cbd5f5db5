/*
 * Lines go into one bounded queue and, while a stream is set, straight out to it as well.
 */
#include "platform/device/DebugLog.h"

#include "platform/core/ServiceSlot.h"

namespace {
ServiceSlot<DebugLog> g_current;
}

DebugLog& DebugLog::Current() { return g_current.Get(); }

void DebugLog::SetCurrent(DebugLog* log) { g_current.Set(log); }

void DebugLog::Log(std::string_view line) {
    if (lines_.size() >= kMaxLines) lines_.pop_front();
    lines_.emplace_back(line);
    if (echo_) {
        // A string_view need not end in a null, so the length is passed explicitly.
        std::fwrite(line.data(), 1, line.size(), echo_);
        std::fputc('\n', echo_);
        // Flushed per line, so the echo is current even if the process dies.
        std::fflush(echo_);
    }
}

int DebugLog::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}
