// The saved keys that change how a run plays, as a replay carries them: each upgrade's level
// and the effect values its purchases wrote ("Drag", "Xp Amount", "EzMoney", "EzSpeed", "Sm"),
// each gadget's ownership and the extra orbs it saves ("MoreOrbs"), and the tool tips setting,
// whose panel covers part of the field. Everything else in a save (money, colours, shapes,
// statistics, challenges) either shows only or acts after the game over.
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

    /// The keys, in a fixed order: the content's upgrades and gadgets, then the effect keys.
    static std::vector<std::string> Keys(const Content& content);
    /// Those of Keys present in `store`, with their values.
    static std::vector<LoadoutEntry> Read(const KeyValueStore& store, const Content& content);
    /// Writes every entry into `store`.
    static void Apply(KeyValueStore& store, const std::vector<LoadoutEntry>& loadout);
    /// Whether a player of `content` could have this loadout: only its keys, each once, an
    /// upgrade's level from 0 to its maximum and the effect values that level gives, gadgets
    /// owned as the store records them. A daily run (`daily`) has no upgrade and no gadget.
    /// Fails saying which key is impossible and why.
    static Status Check(const std::vector<LoadoutEntry>& loadout, const Content& content,
                        bool daily);
};
