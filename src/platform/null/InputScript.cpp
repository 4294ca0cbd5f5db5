/*
 * Reads a text script into a list of events sorted by frame, then hands them to the scripted input
 * as their frames come up. Load checks and bounds the file and leaves the rest to Parse, which
 * stops at the first bad line. Feed moves the cursor next_ through the list and never back, so
 * each event is handled once. A click is resolved to a button only when it is fed, and a failure
 * there becomes a warning instead of ending the session.
 */
#include "platform/null/InputScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/device/Screen.h"
#include "platform/null/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

// The newline is absent because Parse has already split the lines; the carriage return is here so
// that files with Windows line ends read the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

/// The next whitespace-separated word of `rest`, which keeps what follows it.
std::string_view Word(std::string_view& rest) {
    // An empty result means the line has no more words. The returned view points into the script's
    // text and copies nothing.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// strtod, not from_chars: the browser build's standard library has no float from_chars.
bool Number(std::string_view word, float& out) {
    if (word.empty() || word.size() > 64) return false;
    // strtod needs a terminated string, which a view into the middle of a line is not.
    const std::string text(word);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The whole word must be used up: "12px" stops after the 2 and is refused. The finite test
    // turns away "nan" and "inf", which strtod accepts.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    // A number can be finite as a double and still too large for a float, such as 1e300.
    return std::isfinite(out);
}

// A word of the script as an error quotes it: whole when short, else its start.
std::string Quoted(std::string_view word) {
    // Appended piece by piece: g++ 12 at -O3 sees a false overlap in the chain of operator+.
    std::string quoted = "'";
    // A word of 40 characters is shown whole; one of 41 shows its first 40 and then the count,
    // which keeps error messages short.
    if (word.size() <= InputScript::kMaxShownWord) {
        quoted.append(word);
        quoted.push_back('\'');
        return quoted;
    }
    quoted.append(word.substr(0, InputScript::kMaxShownWord));
    quoted.append("...' (");
    quoted.append(std::to_string(word.size()));
    quoted.append(" characters)");
    return quoted;
}

}  // namespace

Expected<InputScript> InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript out;
    out.source_ = std::string(source);
    int lineNumber = 0;
    // Holds lineNumber by reference, so a message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) {
        return Failure{std::string(source) + ":" + std::to_string(lineNumber) + ": " + why};
    };
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack a newline; then the whole remainder is taken and the loop ends.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        // Measured before the comment is cut off, so a long comment counts as well.
        if (line.size() > kMaxLineLength)
            return fail("line of " + std::to_string(line.size()) + " characters (at most " +
                        std::to_string(kMaxLineLength) + ")");
        // Cuts at the first '#' wherever it stands, so the object name of a click cannot contain
        // one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::string_view rest = Trim(line);
        if (rest.empty()) continue;

        ScriptEvent e;
        e.line = lineNumber;
        const std::string_view frame = Word(rest);
        const char* end = frame.data() + frame.size();
        const auto [stop, ec] = std::from_chars(frame.data(), end, e.frame);
        // Refuses "12a", where reading stops early, a number too large for 64 bits, and "-1",
        // since from_chars takes no minus sign for an unsigned type.
        if (ec != std::errc() || stop != end)
            return fail("expected a frame number (0 or more), got " + Quoted(frame));
        const std::string_view type = Word(rest);
        if (type.empty()) return fail("missing event after frame " + std::string(frame));
        if (type == "press" || type == "move" || type == "release") {
            e.type = type == "press"  ? ScriptEventType::Press
                     : type == "move" ? ScriptEventType::Move
                                      : ScriptEventType::Release;
            const std::string_view x = Word(rest), y = Word(rest);
            // Testing y is enough: words are taken in order, so a missing x leaves y empty as
            // well.
            if (y.empty()) return fail(Quoted(type) + " needs x and y in pixels");
            if (!Number(x, e.position.x)) return fail("bad x " + Quoted(x));
            if (!Number(y, e.position.y)) return fail("bad y " + Quoted(y));
            if (!Trim(rest).empty())
                return fail("unexpected " + Quoted(Trim(rest)) + " after the position");
        } else if (type == "key") {
            e.type = ScriptEventType::Key;
            const std::string_view name = Word(rest);
            if (name.empty()) return fail("'key' needs a key name, such as A or R");
            e.key = KeyFromName(name);
            // The name "None" is refused here too, as it gives the same value as an unknown name.
            if (e.key == Key::None) return fail("unknown key " + Quoted(name));
            if (!Trim(rest).empty())
                return fail("unexpected " + Quoted(Trim(rest)) + " after the key");
        } else if (type == "click") {
            e.type = ScriptEventType::Click;
            // The rest of the line: object names may hold spaces.
            e.name = std::string(Trim(rest));
            if (e.name.empty()) return fail("'click' needs the name of a button's object");
        } else {
            return fail("unknown event " + Quoted(type) +
                        " (expected press, move, release, key or click)");
        }
        out.events_.push_back(std::move(e));
    }
    // Lines may be written in any frame order. Feed stops at the first event that is not yet due,
    // so it relies on this sort, and a stable one keeps a press ahead of its release when both
    // share a frame.
    std::stable_sort(out.events_.begin(), out.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

Expected<InputScript> InputScript::Load(const std::string& path) {
    // A folder would read as an empty script, and /dev/zero would never end.
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (stat(path.c_str(), &info) != 0)
        return Failure{path + ": cannot read the input script (" + std::strerror(errno) + ")"};
    if (!S_ISREG(info.st_mode))
        return Failure{path + ": cannot read the input script (not a regular file)"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return Failure{path + ": cannot read the input script"};
    // Up to one byte past the bound, in chunks: the file may have grown since the check.
    std::string text;
    char chunk[65536];
    // The last, partly filled chunk makes read fail but still reports its bytes in gcount, so the
    // loop tests the count and not the stream. The next read gets nothing and ends it. The size is
    // tested before each read, so the text passes the bound by at most one chunk.
    while (text.size() <= kMaxBytes && file.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(file.gcount()));
    // A file of exactly kMaxBytes is still accepted.
    if (text.size() > kMaxBytes)
        return Failure{path + ": the input script is over " + std::to_string(kMaxBytes >> 20) +
                       " MB"};
    return Parse(text, path);
}

void InputScript::Feed(uint64_t frame, ScriptedInput& input, bool touchPath) {
    // Read again on each call, so a changed screen height applies from the next feed.
    const auto height = static_cast<float>(Screen::Current().height());
    // Takes overdue events too: if calls come for frames 3 and 7, an event of frame 5 is queued at
    // 7.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        // Flips y from the file's top-left origin: on a screen 720 high, 100 becomes 620.
        const glm::vec2 p{e.position.x, height - e.position.y};
        switch (e.type) {
            case ScriptEventType::Press:
                input.PointerDown(p, touchPath);
                break;
            case ScriptEventType::Move:
                input.PointerMove(p, touchPath);
                break;
            case ScriptEventType::Release:
                input.PointerUp(p, touchPath);
                break;
            case ScriptEventType::Key:
                input.KeyPress(e.key);
                break;
            case ScriptEventType::Click: {
                const Button* button = UiSystem::Current().FindButton(e.name);
                const RectTransform* rect =
                    button ? button->GetComponent<RectTransform>() : nullptr;
                // Also true for a button without a RectTransform, which has no place to tap.
                if (!rect) {
                    warnings_.push_back(source_ + ":" + std::to_string(e.line) +
                                        ": no active button named '" + e.name + "' at frame " +
                                        std::to_string(frame));
                    // Leaves only the switch. The loop still advances, so a failed click is not
                    // tried again in a later frame.
                    break;
                }
                // The centre is passed on as it is, without the flip that positions from the file
                // need.
                input.PointerTap(rect->screenRect().center(), touchPath);
                break;
            }
        }
    }
}

std::vector<std::string> InputScript::TakeWarnings() {
    std::vector<std::string> out;
    // Swapping with an empty list hands over the warnings and clears them in one step, so a second
    // call returns only what was added since.
    out.swap(warnings_);
    return out;
}
