// The save a run starts from, as a replay carries it. First the keys that change how a run plays,
// each checked against what the content allows: each upgrade's level and the effect values its
// purchases wrote ("Drag", "Xp Amount", "EzMoney", "EzSpeed", "Sm"), each gadget's ownership
// and the extra orbs it saves ("MoreOrbs"), and the tool tips setting, whose panel covers part
// of the field. Then the rest of the player's state the game keeps, which a run reads on its
// start screen or writes at its game over: money and the pending reward (a purchase before the
// first press, the reward draw), owned colours and shapes and the ball's look, upgrade prices,
// the challenge ladder, statistics and settings. Never the games service's keys (its token).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Status.h"
#include "session/Replay.h"

struct Content;
class KeyValueStore;

class Loadout {
  public:
    Loadout() = delete;

    /// The keys that change how a run plays, in a fixed order: the content's upgrades and
    /// gadgets, then the effect keys.
    static std::vector<std::string> Keys(const Content& content);
    /// The rest of the state a run starts from, in a fixed order.
    static std::vector<std::string> StateKeys(const Content& content);
    /// Those of Keys, then of StateKeys, present in `store`, with their values (at most
    /// Replay::kMaxLoadout of them, texts of at most Replay::kMaxText bytes).
    static std::vector<LoadoutEntry> Read(const KeyValueStore& store, const Content& content);
    /// Writes every entry into `store`.
    static void Apply(KeyValueStore& store, const std::vector<LoadoutEntry>& loadout);
    /// Whether a player of `content` could have this loadout: only Keys and StateKeys, each once,
    /// an upgrade's level from 0 to its maximum and the effect values that level gives, gadgets
    /// owned as the store records them. A daily run (`daily`) has no upgrade and no gadget.
    /// Fails saying which key is impossible and why.
    static Status Check(const std::vector<LoadoutEntry>& loadout, const Content& content,
                        bool daily);
};
