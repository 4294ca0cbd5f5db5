/*
 * Checks rules that tie values of different content files together, so the model must be filled in
 * first. The checks cover clashes between saved keys, limits that upgrades impose, a ball start
 * clear of hazards, and room for the orbs. Each one stops at the first broken rule, records it
 * with the file that the message blames, and returns that file's error text. Since a ContentFile
 * keeps only its first problem, the checks expect files that have not failed yet; the model itself
 * is only read.
 */
#include "content/CrossFileChecks.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <vector>

#include "common/SaveKeys.h"
#include "content/ChallengesReader.h"
#include "content/ColoursReader.h"
#include "content/Content.h"
#include "content/GadgetsReader.h"
#include "content/HazardsReader.h"
#include "content/OrbKeepOut.h"
#include "content/SavedKeySpace.h"
#include "content/ShapesReader.h"
#include "content/TunablesReader.h"
#include "content/UpgradesReader.h"

namespace {

// Each "SlowMotion" level takes this off the slow-motion time scale; the first "Mutiply Xp
// Amount" level sets the burst's upper bound to this.
constexpr float kSlowMotionPerLevel = 0.05f;
constexpr int kXpBoundPerLevel = 20;

}  // namespace

// One SavedKeySpace runs through all the loops, so a name is held against those of other files as
// well as its own. The order decides who is blamed: when a gadget and an upgrade want the same
// key, the gadget is reported, as upgrades claim first.
Status CrossFileChecks::SavedKeys(const Content& c, ContentFiles& files) {
    SavedKeySpace keys;
    std::string error;
    // An empty clash means the key was free. Otherwise the file's full error is copied out,
    // because the Failure returned below needs the text with the file and entry in front.
    auto claim = [&error](ContentFile& f, const std::string& label, std::string_view field,
                          const std::string& clash) {
        if (!clash.empty()) {
            f.Fail(label, field, clash);
            error = f.error();
        }
        return clash.empty();
    };
    ContentFile& upgrades = files.at(UpgradesReader::kFile);
    // An upgrade claims its name and further keys built from it, and the chain stops at the first
    // clash. Each is blamed on UpgradeName, the field they are all made from.
    for (const Upgrade& u : c.upgrades) {
        const std::string label = fmt::format("upgrade \"{}\"", u.UpgradeName);
        const std::string owner = label + " (upgrades.json)";
        const std::string& n = u.UpgradeName;
        if (!claim(upgrades, label, "UpgradeName", keys.Claim(n, owner)) ||
            !claim(upgrades, label, "UpgradeName", keys.Claim(SaveKeys::UpgradeCost(n), owner)) ||
            !claim(upgrades, label, "UpgradeName",
                   keys.ClaimNumbered(SaveKeys::UpgradeCost(n), owner)) ||
            !claim(upgrades, label, "UpgradeName", keys.Claim(SaveKeys::UpgradeBought(n), owner)))
            return Failure{error};
    }
    for (const MoreFunitems& g : c.gadgets) {
        const std::string label = fmt::format("gadget \"{}\"", g.ItemName);
        if (!claim(files.at(GadgetsReader::kFile), label, "ItemName",
                   keys.Claim(g.ItemName, label + " (gadgets.json)")))
            return Failure{error};
    }
    for (const ShopItems& s : c.colours) {
        const std::string label = fmt::format("colour \"{}\"", s.ItemName);
        if (!claim(files.at(ColoursReader::kFile), label, "ItemName",
                   keys.Claim(s.ItemName, label + " (colours.json)",
                              s.ItemName == SaveKeys::DefaultColour)))
            return Failure{error};
    }
    // Only the first shape, the default, is claimed here, so the list must not be empty. Unlock
    // names of challenges follow in the loop below.
    if (!claim(files.at(ShapesReader::kFile), {}, "defaultShape.UnlockName",
               keys.Claim(c.shapes.front().UnlockName, "the default shape (shapes.json)", true)))
        return Failure{error};
    for (const Challenge& ch : c.challenges) {
        const std::string label = fmt::format("challenge \"{}\"", ch.ChallengeName);
        if (!claim(files.at(ChallengesReader::kFile), label, "UnlockName",
                   keys.Claim(ch.UnlockName, label + " (challenges.json)")))
            return Failure{error};
    }
    return {};
}

Status CrossFileChecks::Limits(const Content& c, ContentFiles& files) {
    for (const Upgrade& u : c.upgrades) {
        if (u.UpgradeName != "SlowMotion") continue;
        // The same single-precision steps the time manager takes: the factor minus "Sm".
        const float factor = c.tunables.time.SlowdownFactor;
        // Counts the levels that leave the scale at 0 or more: a factor of 0.2 gives 4, since the
        // fourth level lands on 0 and the fifth falls below. Dividing by the step instead could
        // round to another count near a multiple of it.
        int most = 0;
        while (factor - kSlowMotionPerLevel * static_cast<float>(most + 1) >= 0.0f) ++most;
        if (u.upgradeAmount > most) {
            ContentFile& f = files.at(UpgradesReader::kFile);
            f.Fail(fmt::format("upgrade \"{}\"", u.UpgradeName), "upgradeAmount",
                   fmt::format("expected at most {}: each level takes {} off the slow-motion time "
                               "scale of {} (tunables.json), which must not go below 0",
                               most, kSlowMotionPerLevel, factor));
            return Failure{f.error()};
        }
    }
    // The start amount must be strictly below the bound, so that the first level widens the burst:
    // 19 passes, 20 fails.
    if (c.tunables.burst.startAmount >= kXpBoundPerLevel) {
        ContentFile& f = files.at(TunablesReader::kFile);
        f.Fail({}, "burst.startAmount",
               fmt::format("expected less than {}, the burst bound that the first \"Mutiply Xp "
                           "Amount\" level sets",
                           kXpBoundPerLevel));
        return Failure{f.error()};
    }
    return {};
}

namespace {

/// The first hazard of `list` whose reach comes within `clear` of `at`, as its index, or -1.
template <class T>
int TooClose(const std::vector<T>& list, glm::vec2 at, float clear) {
    // The comparison is strict, so a hazard exactly at the limit passes: with reach 2 and clear
    // 1.5, a distance of 3.5 is accepted and 3.4 is not.
    for (size_t i = 0; i < list.size(); ++i)
        if (glm::length(list[i].position - at) < list[i].reach() + clear)
            return static_cast<int>(i);
    return -1;
}

// Whether `at` lies within the rectangle the borders' outer edges enclose, and in none of them.
bool StartsInside(const std::vector<DeathArea>& borders, glm::vec2 at) {
    // Without borders there is no rectangle to be outside of, so any start passes.
    if (borders.empty()) return true;
    // Seeded from a border's centre, not from zero, which would pull the origin into the rectangle
    // even when all borders lie to one side of it.
    glm::vec2 min = borders.front().position, max = min;
    for (const DeathArea& a : borders) {
        const glm::vec2 lo = a.position - a.size * 0.5f, hi = a.position + a.size * 0.5f;
        if (at.x > lo.x && at.x < hi.x && at.y > lo.y && at.y < hi.y) return false;
        min = glm::min(min, lo);
        max = glm::max(max, hi);
    }
    // Two borders centred at x = -10 and x = 10, each 2 wide, span x from -11 to 11: a start at x
    // = 0 is within that span and one at x = 12 is not, while x = 10 at a border's height was
    // already refused in the loop.
    return at.x > min.x && at.x < max.x && at.y > min.y && at.y < max.y;
}

}  // namespace

Status CrossFileChecks::FairStart(const Content& c, ContentFiles& files) {
    const HazardLayout& h = c.hazards;
    const glm::vec2 start = c.tunables.ball.position;
    // TooClose measures from the ball's centre, so the radius is added to keep the gap at its
    // edge: clearance 3 and radius 0.5 hold the centre 3.5 away from a hazard's reach.
    const float clear = h.clearance + c.tunables.ball.radius;
    auto fail = [&](const char* kind, int index) {
        ContentFile& f = files.at(HazardsReader::kFile);
        f.Fail(fmt::format("{} #{}", kind, index + 1), "position",
               fmt::format("expected its reach to keep {} clear of the ball's start ({}, {}) in "
                           "tunables.json",
                           h.clearance, start.x, start.y));
        return Failure{f.error()};
    };
    // A ball that starts outside the death borders flies on forever: no run would ever end.
    if (!StartsInside(h.deathBorders, start)) {
        ContentFile& f = files.at(TunablesReader::kFile);
        f.Fail(
            {}, "ball.position",
            fmt::format("expected a start inside the death borders of hazards.json, got ({}, {})",
                        start.x, start.y));
        return Failure{f.error()};
    }
    // Index 0 is a hit and -1 means none, hence the test against 0. The first list with a hazard
    // too close ends the check, so one hazard is reported at a time.
    if (const int i = TooClose(h.blackHoles, start, clear); i >= 0) return fail("black hole", i);
    if (const int i = TooClose(h.missileLaunchers, start, clear); i >= 0)
        return fail("missile launcher", i);
    if (const int i = TooClose(h.triangles, start, clear); i >= 0) return fail("triangle", i);
    return {};
}

Status CrossFileChecks::OrbRoom(const Content& c, ContentFiles& files) {
    // A draw misses every clear point of a region with clear share p with the chance 1 - p;
    // all the layout's tries miss with that chance to the power of the tries.
    constexpr double kMissedOrbs = 0.01;
    // Solves (1 - p)^tries = 0.01 for p, the smallest clear share that keeps the chance of a
    // missed orb at 1%. With 20 tries, say, 0.01^(1/20) is about 0.794, so about 21% of the region
    // would have to be clear. The 1.0 matters: an integer division would give 0 for more than one
    // try, and the required share would drop to 0.
    const double least = 1.0 - std::pow(kMissedOrbs, 1.0 / CollectableSpawnManager::kLayoutTries);
    const double share = OrbKeepOut::ClearShare(c, OrbKeepOut::FromHazards(c));
    if (share >= least) return {};
    ContentFile& f = files.at(TunablesReader::kFile);
    f.Fail({}, "orbSpawner.limits",
           fmt::format("expected at least {:.0f}% of the orbs' layout region to lie clear of the "
                       "black holes' pull and the triangles' sweep (hazards.json), so that every "
                       "orb finds a place; {:.0f}% does",
                       100.0 * least, 100.0 * share));
    return Failure{f.error()};
}
