/*
 * Breaks sounds.json in ways that range from a missing sound to a single bad note, and pins how
 * closely each message points at the spot. A sound is identified by its name and then by the path
 * of the field inside it, with list positions counted from 0 as in the JSON.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(SoundsReader, BrokenSoundsAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"a sound the game plays is missing",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 json& list = d["Sounds"];
                 // The entry is removed by position, so this row depends on "Menu" staying fifth
                 // in sounds.json. With the entry gone, the message can only blame the list and
                 // give the names it needs.
                 list.erase(list.begin() + 4);  // "Menu"
             });
         },
         "sounds.json: field \"Sounds\": has no sound named \"Menu\"; the game plays \"Jump\", "
         "\"Destroy\", \"Menu\", \"GameTrack1\", \"GameTrack2\", \"GameTrack3\", \"MissleLaunch\", "
         "\"BlackholePull\", \"Teleport\", \"Fling\""},
        {"envelope out of range",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 // Sustain is a level from 0 to 1, and the path in the message leads through the
                 // voice list to this one number.
                 Find(d["Sounds"], "name", "Jump")["synth"]["voices"][0]["envelope"]["sustain"] =
                     1.5;
             });
         },
         "sounds.json: sound \"Jump\": field \"synth.voices[0].envelope.sustain\": expected a "
         "number from 0 to 1"},
        {"drive past what shapes a sound",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 Find(d["Sounds"], "name", "GameTrack3")["music"]["drive"] = 24;
             });
         },
         "sounds.json: sound \"GameTrack3\": field \"music.drive\": expected a number from 0 "
         "to 18"},
        {"two recipes",
         [](auto& f) {
             // "Jump" already has a "synth" recipe, so adding even an empty "music" object makes
             // two. It is the presence of the key that counts, not what it holds.
             f.Edit("sounds.json",
                    [](json& d) { Find(d["Sounds"], "name", "Jump")["music"] = json::object(); });
         },
         "sounds.json: sound \"Jump\": expected exactly one recipe: \"synth\" (a one-shot) or "
         "\"music\" (a loop)"},
        {"bad note",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 // Tokens are split at spaces and counted from 1, unlike parts[3], which counts
                 // from 0. "A1" is fine, and "H2" is token 2, with a letter outside A to G.
                 Find(d["Sounds"], "name", "GameTrack1")["music"]["parts"][3]["notes"] =
                     "A1 H2 . .";
             });
         },
         "sounds.json: sound \"GameTrack1\": field \"music.parts[3].notes\": token 2 \"H2\": "
         "expected a note such as C4, F#2 or Bb3 (a chord joins notes with +), a hit (x, X), a "
         "rest (.) or a hold (-)"},
        {"pattern out of step with the loop",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 // Each token is one step, so this pattern lasts 3. 128 / 3 leaves a remainder of
                 // 2 and the pattern would be cut off where the loop restarts; one of 4 steps
                 // would fit 32 times.
                 Find(d["Sounds"], "name", "GameTrack2")["music"]["parts"][0]["notes"] = "X . .";
             });
         },
         "sounds.json: sound \"GameTrack2\": field \"music.parts[0].notes\": the pattern lasts 3 "
         "steps, which does not divide the loop's 128 steps"},
    });
}
