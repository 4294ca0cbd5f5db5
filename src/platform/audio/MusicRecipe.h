// What the sequencer renders: a loop of a fixed number of beats, made of parts that each play
// a repeating pattern of notes on an instrument of synthesiser voices.
#pragma once

#include <vector>

#include "platform/audio/SoundRecipe.h"

/// One note or hit of a pattern, in steps from the pattern's start.
struct SeqNote {
    int step = 0;
    int length = 1;          // steps the gate stays open
    float frequency = 0.0f;  // Hz; 0 is a hit at the instrument's own pitch
    float velocity = 1.0f;   // gain factor, 0 to 1
};

/// Feedback echo of a part, in time with the loop: the repeats that run past the loop's end
/// come back in at its start, so the loop stays seamless.
struct SeqEcho {
    float beats = 0.0f;     // delay in beats; 0 is no echo
    float feedback = 0.3f;  // each repeat's level relative to the one before, [0, 0.95]
    float mix = 0.3f;       // level of the repeats against the dry part
};

/// A part: a pattern that repeats to fill the loop, played on one instrument.
struct MusicPart {
    /// Voices played together for every note. A note sets the voices' end pitch to its own and
    /// keeps their authored start-to-end ratio, so a glide shapes every note alike; a hit plays
    /// the voices as authored. The voices' `start` and `length` are ignored.
    std::vector<SynthVoice> instrument;
    std::vector<SeqNote> notes;
    int patternSteps = 16;  // length of the pattern; it must divide the loop's steps
    float gain = 1.0f;
    SeqEcho echo;
};

struct MusicRecipe {
    float tempo = 120.0f;  // beats per minute
    int stepsPerBeat = 4;
    int beats = 16;  // length of the loop
    std::vector<MusicPart> parts;
    float level = 0.5f;  // peak of the rendered loop, (0, 1]
    float drive = 0.0f;  // dB the loop is raised against its peaks (see SoundRecipe)
};
