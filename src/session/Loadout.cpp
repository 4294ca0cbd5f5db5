/*
 * Lists the store keys that make up a run's starting save, copies them out of a store and back
 * into one, and judges whether such a list fits the content. Keys and StateKeys build the
 * vocabulary from the content's tables and SaveKeys; Read walks both lists and Check accepts no
 * name outside them. Check settles names and repeats first, then kinds, then values, because the
 * later steps look entries up in a map and read the field that their kind fills. The upgrade
 * levels it collects on the way are what the effect values are compared with.
 */
#include "session/Loadout.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "hazards/MoreFunItemsHandler.h"
#include "platform/storage/KeyValueStore.h"
#include "stores/UpgradeHandler.h"

namespace {

// An effect upgrade's key and the value a level of it writes there.
struct Effect {
    std::string_view upgrade;
    std::string_view key;
    ValueKind kind;
    // Set for whole-number effects and null for reals; Check takes a null here to mean that
    // perLevel applies instead.
    int (*whole)(int level);
    float perLevel;
};

// The table needs plain int-to-int functions, and these two forward to UpgradeHandler so that the
// formulas are not copied here.
int Twice(int level) { return UpgradeHandler::addDrag(level); }
int Twenty(int level) { return UpgradeHandler::Muti(level); }

// The order here is part of the fixed order that Keys returns. An upgrade name that the content
// lacks counts as level 0 in Check.
const Effect kEffects[] = {
    {SaveKeys::DoubleMoney, SaveKeys::EzMoney, ValueKind::Real, nullptr,
     UpgradeHandler::kMoneyPerLevel},
    {SaveKeys::DragAmount, SaveKeys::Drag, ValueKind::Int, &Twice, 0.0f},
    {SaveKeys::MutiplyXpAmount, SaveKeys::XpAmount, ValueKind::Int, &Twenty, 0.0f},
    {SaveKeys::Speed, SaveKeys::EzSpeed, ValueKind::Real, nullptr, UpgradeHandler::kSpeedPerLevel},
    {SaveKeys::SlowMotion, SaveKeys::Sm, ValueKind::Real, nullptr,
     UpgradeHandler::kSlowMotionPerLevel},
};

std::string_view KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "a whole number";
        case ValueKind::Real:
            return "a real";
        case ValueKind::String:
            return "a text";
    }
    // Reached only by a value outside the enumeration, since the cases above all return.
    return "?";
}

}  // namespace

std::vector<std::string> Loadout::Keys(const Content& content) {
    std::vector<std::string> keys;
    for (const Upgrade& u : content.upgrades) keys.push_back(u.UpgradeName);
    for (const MoreFunitems& g : content.gadgets) keys.push_back(g.ItemName);
    for (const Effect& e : kEffects) keys.emplace_back(e.key);
    keys.emplace_back(SaveKeys::MoreOrbs);
    keys.emplace_back(SaveKeys::Tools);
    return keys;
}

std::vector<std::string> Loadout::StateKeys(const Content& content) {
    std::vector<std::string> keys;
    // The run's own keys are left out of this list, as Read appends it to them and would otherwise
    // save a key of both twice.
    const std::vector<std::string> run = Keys(content);
    for (std::string_view key : SaveKeys::kAll) {
        // The games service's own keys are no part of a run: the token is a secret (a replay
        // is shown to anyone who watches it), the name and the boards fetched are its cache.
        if (key == SaveKeys::GamesToken || key == SaveKeys::GamesName ||
            key == SaveKeys::GamesBoards)
            continue;
        if (std::find(run.begin(), run.end(), key) == run.end()) keys.emplace_back(key);
    }
    // A colour, shape or upgrade key may already be listed, and Check refuses a loadout that gives
    // a key twice.
    const auto add = [&keys](const std::string& key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    };
    for (const ShopItems& c : content.colours) add(c.ItemName);
    for (const Challenge& shape : content.shapes) add(shape.UnlockName);
    for (const Upgrade& u : content.upgrades) {
        add(SaveKeys::UpgradeCost(u.UpgradeName));
        add(SaveKeys::UpgradeBought(u.UpgradeName));
        // Levels count from 1 here: an upgrade with three levels adds three keys of its own,
        // beside the two without a level.
        for (int level = 1; level <= u.upgradeAmount; ++level)
            add(SaveKeys::UpgradeCost(u.UpgradeName, level));
    }
    return keys;
}

std::vector<LoadoutEntry> Loadout::Read(const KeyValueStore& store, const Content& content) {
    std::vector<LoadoutEntry> loadout;
    std::vector<std::string> keys = Keys(content);
    for (std::string& key : StateKeys(content)) keys.push_back(std::move(key));
    // The reference is not const because the key is moved into its entry at the end, after the
    // last lookup that needs it.
    for (std::string& key : keys) {
        // The run's own keys come first, so only state could be left out of a full loadout.
        if (loadout.size() >= Replay::kMaxLoadout) break;
        LoadoutEntry e;
        // A key that the store lacks gets no entry at all, which Check treats differently from an
        // entry holding zero.
        if (!store.KindOf(key, e.kind)) continue;
        switch (e.kind) {
            case ValueKind::Int:
                e.intValue = store.GetInt(key);
                break;
            case ValueKind::Real:
                e.realValue = store.GetFloat(key);
                break;
            case ValueKind::String:
                e.text = store.GetString(key);
                // This continue belongs to the for loop, not the switch, so the whole entry is
                // dropped: a text of 256 bytes is kept, one of 257 is not. The replay reader would
                // refuse the longer one and the file with it.
                if (e.text.size() > Replay::kMaxText) continue;
                break;
        }
        e.key = std::move(key);
        loadout.push_back(std::move(e));
    }
    return loadout;
}

// Keys that the loadout does not mention are left as the store has them, so what the store held
// before still counts.
void Loadout::Apply(KeyValueStore& store, const std::vector<LoadoutEntry>& loadout) {
    for (const LoadoutEntry& e : loadout) {
        switch (e.kind) {
            case ValueKind::Int:
                store.SetInt(e.key, e.intValue);
                break;
            case ValueKind::Real:
                store.SetFloat(e.key, e.realValue);
                break;
            case ValueKind::String:
                store.SetString(e.key, e.text);
                break;
        }
    }
}

Status Loadout::Check(const std::vector<LoadoutEntry>& loadout, const Content& content,
                      bool daily) {
    const std::vector<std::string> keys = Keys(content), state = StateKeys(content);
    // The map holds views and pointers into the loadout, which must stay unchanged while the check
    // runs.
    std::map<std::string_view, const LoadoutEntry*> given;
    for (const LoadoutEntry& e : loadout) {
        if (std::find(keys.begin(), keys.end(), e.key) == keys.end() &&
            std::find(state.begin(), state.end(), e.key) == state.end())
            return Failure{fmt::format("\"{}\" is no key a run starts from", e.key)};
        if (!given.emplace(e.key, &e).second)
            return Failure{fmt::format("\"{}\" is given twice", e.key)};
    }
    // An absent key passes. This has to come before a value is read: an entry saved as a real
    // leaves intValue at its default 0 and would pass for level 0.
    const auto kindIs = [&](std::string_view key, ValueKind kind) -> Status {
        const auto it = given.find(key);
        if (it == given.end() || it->second->kind == kind) return {};
        return Failure{fmt::format("\"{}\" is {}, where the game saves {}", key,
                                   KindName(it->second->kind), KindName(kind))};
    };

    std::map<std::string_view, int> levels;
    for (const Upgrade& u : content.upgrades) {
        if (Status s = kindIs(u.UpgradeName, ValueKind::Int); !s) return s;
        const auto it = given.find(u.UpgradeName);
        const int level = it == given.end() ? 0 : it->second->intValue;
        if (level < 0 || level > u.upgradeAmount)
            return Failure{fmt::format("\"{}\" at level {}, outside its levels 0 to {}",
                                       u.UpgradeName, level, u.upgradeAmount)};
        if (daily && level > 0)
            return Failure{fmt::format("a daily run has no upgrade, and \"{}\" is at level {}",
                                       u.UpgradeName, level)};
        // Stored for absent upgrades too, as level 0, for the effect check below.
        levels[u.UpgradeName] = level;
    }
    for (const Effect& e : kEffects) {
        if (Status s = kindIs(e.key, e.kind); !s) return s;
        const auto it = given.find(e.key);
        if (it == given.end()) continue;
        const auto level = levels.find(e.upgrade);
        const int l = level == levels.end() ? 0 : level->second;
        // The reals are compared exactly, so the saved value must equal one multiplication of the
        // level by perLevel; a sum built up step by step could differ in the last bit. In a daily
        // run the levels are all 0 by now, so a real effect that is present must be 0.
        const bool matches = e.whole ? it->second->intValue == e.whole(l)
                                     : it->second->realValue == e.perLevel * static_cast<float>(l);
        if (!matches)
            return Failure{
                fmt::format("\"{}\" is not what \"{}\" at level {} gives", e.key, e.upgrade, l)};
    }
    for (const MoreFunitems& g : content.gadgets) {
        const auto it = given.find(g.ItemName);
        if (it == given.end()) continue;
        if (daily)
            return Failure{
                fmt::format("a daily run has no gadget, and \"{}\" is owned", g.ItemName)};
        // Ownership is saved as a text equal to the gadget's own name, under that name as key.
        if (it->second->kind != ValueKind::String || it->second->text != g.ItemName)
            return Failure{fmt::format("\"{}\" is not owned as the store records it", g.ItemName)};
    }
    if (Status s = kindIs(SaveKeys::MoreOrbs, ValueKind::Int); !s) return s;
    if (const auto it = given.find(SaveKeys::MoreOrbs); it != given.end()) {
        // Being present is enough here, because the loop above has already refused a content
        // gadget saved in any other form.
        const bool owned = given.count(MoreFunItemsHandler::kMoreOrbsGadget) != 0;
        if (!owned || it->second->intValue != MoreFunItemsHandler::kExtraOrbs)
            return Failure{fmt::format("\"MoreOrbs\" is {} without what \"{}\" gives",
                                       it->second->intValue, MoreFunItemsHandler::kMoreOrbsGadget)};
    }
    if (Status s = kindIs(SaveKeys::Tools, ValueKind::Int); !s) return s;
    // A missing setting is accepted; the kind was settled just above, so intValue is the saved
    // value.
    if (const auto it = given.find(SaveKeys::Tools); it != given.end())
        if (it->second->intValue != 1 && it->second->intValue != 2)
            return Failure{"\"Tools\" is neither shown (1) nor hidden (2)"};
    return {};
}
