// Everything authored that a run is built from, loaded once at start-up from content/*.json
// and shared read-only afterwards: the item records, the ball's shapes, the field's colours and
// hazards, the numbers the scene sets on its objects, and the sound recipes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/FieldPalette.h"
#include "content/HazardLayout.h"
#include "content/ServiceSettings.h"
#include "content/SoundEntry.h"
#include "content/Tunables.h"
#include "economy/Challenge.h"
#include "platform/core/Expected.h"
#include "platform/render/Sprite.h"
#include "stores/MoreFunitems.h"
#include "stores/ShopItems.h"
#include "stores/Upgrade.h"

struct Content;

/// The loaded content, or the one line that says why there is none.
using ContentResult = Expected<std::shared_ptr<const Content>>;

struct Content {
    /// The files of a content folder, every one of them needed.
    static const std::vector<std::string_view>& FileNames();
    /// The game's own content folder (installed, or the source tree's), where Load looks by
    /// default.
    static std::string DefaultDir();
    /// Reads and checks every file of `dir`. Any problem (a missing or unknown file, JSON that
    /// does not parse, a missing field, a value of the wrong type or range, a name that clashes
    /// with a saved key or another item) gives no content and one line that names the file,
    /// the entry and the field. Start-up only: it reads files and allocates.
    static ContentResult Load(const std::string& dir = DefaultDir());

    /// Names what the game plays with: a hash (64-bit FNV-1a) of every file's name and its
    /// JSON as parsed, so the same values in another layout hash alike. Set by Load.
    uint64_t hash = 0;

    Tunables tunables;
    /// The colour shop's and the customisation menu's colours, in display order; "Blue", the
    /// colour every player owns, is among them.
    std::vector<ShopItems> colours;
    /// The upgrade page, in display order: each of the five upgrades that have an effect once.
    std::vector<Upgrade> upgrades;
    /// The gadget page, in display order: each of the four gadgets once.
    std::vector<MoreFunitems> gadgets;
    /// The challenge ladder, index 0 first; may be empty.
    std::vector<Challenge> challenges;
    /// The customisation menu's shapes: the default "Circle" (target 0, no title), then the
    /// prize of every challenge in ladder order.
    std::vector<Challenge> shapes;
    /// The ball's shape pictures; a shape's `itemweight` indexes it.
    std::vector<Sprite> playerSprite;
    /// Colour k of an orb (drawn from 1 to 5) is entry k - 1.
    std::array<OrbColour, 5> orbColours;
    FieldPalette palette;
    HazardLayout hazards;
    /// Every sound, in authored order; the ten the game plays are among them.
    std::vector<SoundEntry> sounds;
    /// The service identifiers and the local advertising client's timings.
    ServiceSettings services;

    /// The first entry named `name`, or null. A linear search: start-up code only.
    const SoundEntry* FindSound(std::string_view name) const;
};
