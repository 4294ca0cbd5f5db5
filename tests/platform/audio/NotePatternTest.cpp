/*
 * Checks how NotePattern turns note names into MIDI numbers and pitches, and a text pattern into
 * timed notes. Well-formed text is compared note by note, malformed text by the start of its error
 * message, which gives the number and text of the bad token.
 */
#include <gtest/gtest.h>

#include "platform/audio/NotePattern.h"

TEST(NotePattern, NamesMapToMidiNotes) {
    // The number is 12 * (octave + 1) plus the semitone, so A4 is 12 * 5 + 9 = 69. G#9 would be
    // 128, past the MIDI top of 127, and gives -1 like the malformed names.
    const std::pair<const char*, int> cases[] = {
        {"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"B-1", 11}, {"C-1", 0}, {"G9", 127},
        {"H3", -1}, {"C", -1},  {"A10", -1}, {"G#9", -1}, {"c4", -1},  {"", -1},
    };
    for (const auto& [name, midi] : cases) EXPECT_EQ(NotePattern::MidiNote(name), midi) << name;
    EXPECT_FLOAT_EQ(NotePattern::Frequency(69), 440.0f);
    EXPECT_NEAR(NotePattern::Frequency(60), 261.626f, 0.01f);
}

TEST(NotePattern, ReadsNotesChordsHitsRestsAndHolds) {
    const Expected<ParsedPattern> p = NotePattern::Parse("A4 - . | C4+E4 x\n X -", 2);
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->steps, 14);
    struct Expected {
        int step, length;
        float hz, velocity;
    };
    // Tokens last two steps and the bar takes none: A4 and its hold fill steps 0 to 3, the rest 4
    // and 5, and both chord notes start at 6.
    const Expected expected[] = {{0, 4, 440.0f, 1.0f},
                                 {6, 2, NotePattern::Frequency(60), 1.0f},
                                 {6, 2, NotePattern::Frequency(64), 1.0f},
                                 {8, 2, 0.0f, NotePattern::kSoftHit},
                                 {10, 2, 0.0f, 1.0f}};
    ASSERT_EQ(p->notes.size(), std::size(expected));
    for (size_t i = 0; i < p->notes.size(); ++i) {
        EXPECT_EQ(p->notes[i].step, expected[i].step) << i;
        // The table leaves out the closing hold, which adds two steps to the last hit.
        EXPECT_EQ(p->notes[i].length, expected[i].length + (i == 4 ? 2 : 0)) << i;
        EXPECT_FLOAT_EQ(p->notes[i].frequency, expected[i].hz) << i;
        EXPECT_FLOAT_EQ(p->notes[i].velocity, expected[i].velocity) << i;
    }
}

TEST(NotePattern, NamesTheBadToken) {
    // Bars are not counted as tokens, so Q4 is token 2.
    const std::pair<const char*, const char*> cases[] = {
        {"- A4", "token 1 \"-\": a hold must follow a note or a hit"},
        {"A4 . -", "token 3 \"-\": a hold must follow a note or a hit"},
        {"A4 | Q4", "token 2 \"Q4\""},
        {"C4+", "token 1 \"C4+\""},
    };
    for (const auto& [text, start] : cases) {
        const Expected<ParsedPattern> p = NotePattern::Parse(text);
        EXPECT_EQ(p.error().rfind(start, 0), 0u) << text << " gave " << p.error();
    }
}
