/*
 * Turns the text notation into notes with a start step, a length and a frequency. Parse walks the
 * tokens once, advancing the pattern by a fixed width for each one but bar lines, and remembers
 * which notes a following hold may lengthen. Note names go through MidiNote and then Frequency,
 * and the first bad token ends the parse with a failure.
 */
#include "platform/audio/NotePattern.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Semitones above C of the letters A to G.
constexpr int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

float NotePattern::Frequency(int midiNote) {
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

int NotePattern::MidiNote(std::string_view name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
    // "F#2" gives 5 + 1 = 6 and then (2 + 1) * 12 + 6 = 42. A flat may go below its octave: "Cb4"
    // is 59, the same as "B3".
    int semitone = kLetterSemitones[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b'))
        semitone += name[i++] == '#' ? 1 : -1;
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must be left, so "C", "C10" and "C4x" are all refused.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = negative ? -(name[i] - '0') : name[i] - '0';
    const int midi = (octave + 1) * 12 + semitone;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

Expected<ParsedPattern> NotePattern::Parse(std::string_view text, int stepsPerToken) {
    ParsedPattern out;
    const int width = std::max(stepsPerToken, 1);
    // Notes that the last token started, which a hold lengthens.
    size_t sounding = 0, soundingEnd = 0;
    int position = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size()) break;
        size_t end = i;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        if (token == "|") continue;
        // Bar lines are skipped before this, so they neither take a step nor count in error
        // positions.
        ++position;
        const int step = out.steps;
        out.steps += width;
        if (token == ".") {
            sounding = soundingEnd = out.notes.size();
            continue;
        }
        if (token == "-") {
            if (sounding == soundingEnd)
                return Failure{
                    fmt::format("token {} \"-\": a hold must follow a note or a hit", position)};
            // The range stays as it is, so holds can follow each other: at width 2, "C4+E4 - -"
            // gives two notes of length 6.
            for (size_t n = sounding; n < soundingEnd; ++n) out.notes[n].length += width;
            continue;
        }
        sounding = out.notes.size();
        if (token == "x" || token == "X") {
            out.notes.push_back({step, width, 0.0f, token == "X" ? 1.0f : kSoftHit});
        } else {
            size_t from = 0;
            // The <= lets a trailing plus fail: "C4+" leaves an empty last name, which MidiNote
            // refuses.
            while (from <= token.size()) {
                size_t plus = token.find('+', from);
                if (plus == std::string_view::npos) plus = token.size();
                const int midi = MidiNote(token.substr(from, plus - from));
                if (midi < 0)
                    return Failure{fmt::format(
                        "token {} \"{}\": expected a note such as C4, F#2 or Bb3 (a chord joins "
                        "notes with +), a hit (x, X), a rest (.) or a hold (-)",
                        position, token)};
                out.notes.push_back({step, width, Frequency(midi), 1.0f});
                from = plus + 1;
            }
        }
        soundingEnd = out.notes.size();
    }
    return out;
}
