// A recorded session's input, read from a text file, one event a line ('#' starts a comment):
//   <frame> press <x> <y>     <frame> move <x> <y>     <frame> release <x> <y>
//   <frame> key <name>        <frame> click <object name>
// x and y are screen pixels with the origin at the top left. Frames count from 0 at start-up.
// Fed frame by frame into the scripted input backend, it makes a seeded session reproducible.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Expected.h"
#include "platform/input/Key.h"

class ScriptedInput;

enum class ScriptEventType : uint8_t { Press, Move, Release, Key, Click };

struct ScriptEvent {
    uint64_t frame = 0;
    ScriptEventType type = ScriptEventType::Press;
    /// Pixels, origin top left (as written in the file).
    glm::vec2 position{0.0f};
    Key key = Key::None;
    /// The object name of a click.
    std::string name;
    /// Line of the file, from 1.
    int line = 0;
};

class InputScript {
  public:
    /// The largest script file: an hour of play with an event every frame fits many times.
    static constexpr size_t kMaxBytes = 16u << 20;
    /// The longest line; a word quoted in an error is cut to kMaxShownWord characters.
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxShownWord = 40;

    /// Parses a whole script. Fails on the first bad line with one line naming it:
    /// "input.txt:12: unknown event 'jump'". `source` is the name used there.
    static Expected<InputScript> Parse(std::string_view text, std::string_view source);
    /// Reads and parses the file at `path`; an unreadable file, one that is not a regular file
    /// (a folder, a device, a pipe) or one over kMaxBytes is an error too.
    static Expected<InputScript> Load(const std::string& path);

    /// Events in frame order (file order within a frame).
    const std::vector<ScriptEvent>& events() const { return events_; }

    /// Queues every event due by `frame` (and not queued before) on `input`: presses, moves
    /// and releases as touches of finger 0 on the touch path, else as the left mouse button; a
    /// key as a press and release; a click as a press and release on the centre of the active
    /// button whose object has the name. Positions are turned to the engine's bottom-left
    /// pixels with the current screen's height.
    void Feed(uint64_t frame, ScriptedInput& input, bool touchPath);
    /// True once every event has been queued.
    bool finished() const { return next_ >= events_.size(); }
    /// Problems met while feeding (a click on a button that is not there), each naming its
    /// line; handed over once.
    std::vector<std::string> TakeWarnings();

  private:
    std::string source_;
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<std::string> warnings_;
};
