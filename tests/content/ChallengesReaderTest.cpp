/*
 * Feeds the challenge loader content with one deliberate fault per case and compares the error
 * text. Each case pairs an edit of the JSON with the full message expected, so rewording a message
 * in the loader means changing it here too.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(ChallengesReader, BrokenChallengesAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"zero target",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 // Zero is the nearest integer to the valid range that must still be refused.
                 Find(d["Challenge"], "ChallengeName", "Orb Hunter")["Value"] = 0;
             });
         },
         "challenges.json: challenge \"Orb Hunter\": field \"Value\": expected a positive "
         "integer"},
        {"prize picture unlike the ball's shape",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 Find(d["Challenge"], "ChallengeName", "First Sparks")["UnlockItem"] = "Star";
             });
         },
         "challenges.json: challenge \"First Sparks\": field \"UnlockItem\": \"Star\" is not the "
         "shape the ball takes, playerSprite[1] \"Square\" of shapes.json"},
    });
}
