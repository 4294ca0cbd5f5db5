// Reads the step notation music parts are written in: one token per step (or per a fixed
// number of steps), separated by spaces:
//   "A3", "F#2", "Bb4"  a note; "C4+E4+G4" a chord        "x", "X"  a hit, soft or accented
//   "."  a rest         "-"  holds what sounded before    "|"      a bar line, for the eye
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/MusicRecipe.h"
#include "platform/core/Expected.h"

struct ParsedPattern {
    std::vector<SeqNote> notes;
    int steps = 0;  // the pattern's length in steps
};

class NotePattern {
  public:
    static constexpr float kSoftHit = 0.6f;

    /// Reads `text`, each token lasting `stepsPerToken` steps (at least 1). Fails on a bad
    /// token, naming it and its position, counting from 1.
    static Expected<ParsedPattern> Parse(std::string_view text, int stepsPerToken = 1);

    /// Equal-tempered frequency of a MIDI note number, A4 (69) at 440 Hz.
    static float Frequency(int midiNote);

    /// MIDI note number of a name such as "C4" (60), "F#2" or "Bb-1"; -1 when it is no note.
    static int MidiNote(std::string_view name);
};
