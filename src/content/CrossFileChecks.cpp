#include "content/CrossFileChecks.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "content/ChallengesReader.h"
#include "content/ColoursReader.h"
#include "content/Content.h"
#include "content/GadgetsReader.h"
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

Status CrossFileChecks::SavedKeys(const Content& c, ContentFiles& files) {
    SavedKeySpace keys;
    std::string error;
    auto claim = [&error](ContentFile& f, const std::string& label, std::string_view field,
                          const std::string& clash) {
        if (!clash.empty()) {
            f.Fail(label, field, clash);
            error = f.error();
        }
        return clash.empty();
    };
    ContentFile& upgrades = files.at(UpgradesReader::kFile);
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
