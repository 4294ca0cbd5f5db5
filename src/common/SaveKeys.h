// The names the game saves its own values under. Saved data depends on them letter for letter,
// odd spellings included, so every reader and writer takes them from here.
#pragma once

#include <string>
#include <string_view>

namespace SaveKeys {

// Progress and statistics.
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view Deaths = "Deaths";
inline constexpr std::string_view OrbsHit = "OrbsHit";
inline constexpr std::string_view XpColllected = "XpColllected";
inline constexpr std::string_view Challenge = "Challenge";
inline constexpr std::string_view Challenge_Progression = "Challenge_Progression";

// Money.
inline constexpr std::string_view Currency = "Currency";
inline constexpr std::string_view Reward = "Reward";

// What the upgrades' effects read.
inline constexpr std::string_view Drag = "Drag";
inline constexpr std::string_view XpAmount = "Xp Amount";
inline constexpr std::string_view EzMoney = "EzMoney";
inline constexpr std::string_view EzSpeed = "EzSpeed";
inline constexpr std::string_view Sm = "Sm";
inline constexpr std::string_view MoreOrbs = "MoreOrbs";

// Settings and customisation.
inline constexpr std::string_view volumeRocker = "volumeRocker";
inline constexpr std::string_view preference = "preference";
inline constexpr std::string_view Tools = "Tools";
inline constexpr std::string_view SavedPlayerColour_R = "SavedPlayerColour_R";
inline constexpr std::string_view SavedPlayerColour_G = "SavedPlayerColour_G";
inline constexpr std::string_view SavedPlayerColour_B = "SavedPlayerColour_B";
inline constexpr std::string_view PlayerShape = "PlayerShape";
// The games server's token of this player: a secret, left out of state dumps.
inline constexpr std::string_view GamesToken = "GamesToken";
// The games server that gave that token (in the browser, where the page may name any server):
// the token goes to no other.
inline constexpr std::string_view GamesServer = "GamesServer";
// The player's name on the games server's boards, and the last page fetched of each board (to
// show offline): the service's, not the run's, so left out of state dumps too.
inline constexpr std::string_view GamesName = "GamesName";
inline constexpr std::string_view GamesBoards = "GamesBoards";

// The daily run: the UTC day ("YYYY-MM-DD") of the best kept, and that best's level.
inline constexpr std::string_view DailyDate = "DailyDate";
inline constexpr std::string_view DailyLevel = "DailyLevel";

/// What the purchases write for the run to read, besides each upgrade's level and each gadget's
/// ownership under its own name.
inline constexpr std::string_view kPurchaseEffects[] = {Drag,    XpAmount, EzMoney,
                                                        EzSpeed, Sm,       MoreOrbs};

// The default colour's and shape's ownership markers: items of those names are the defaults.
inline constexpr std::string_view DefaultColour = "Blue";
inline constexpr std::string_view DefaultShape = "Circle";

/// Every name above: content items may not take one (their names are saved keys too), except
/// the default colour and shape, which only the defaults may carry.
inline constexpr std::string_view kAll[] = {Level,
                                            Deaths,
                                            OrbsHit,
                                            XpColllected,
                                            Currency,
                                            Reward,
                                            Challenge,
                                            Challenge_Progression,
                                            DefaultColour,
                                            DefaultShape,
                                            Drag,
                                            XpAmount,
                                            EzMoney,
                                            EzSpeed,
                                            Sm,
                                            MoreOrbs,
                                            volumeRocker,
                                            preference,
                                            Tools,
                                            SavedPlayerColour_R,
                                            SavedPlayerColour_G,
                                            SavedPlayerColour_B,
                                            PlayerShape,
                                            GamesToken,
                                            GamesServer,
                                            GamesName,
                                            GamesBoards,
                                            DailyDate,
                                            DailyLevel};

// The upgrades that have an effect: each name is also the upgrade's level key. Not in kAll:
// the upgrades of these names own them.
inline constexpr std::string_view DoubleMoney = "DoubleMoney";
inline constexpr std::string_view DragAmount = "Drag Amount";
inline constexpr std::string_view MutiplyXpAmount = "Mutiply Xp Amount";
inline constexpr std::string_view Speed = "Speed";
inline constexpr std::string_view SlowMotion = "SlowMotion";

// An upgrade's keys are its name followed by these: the price paid for level 1, the price of
// a level (followed by the level in decimal digits), and the marker that the next price has been
// worked out since the last purchase.
inline constexpr std::string_view CostSuffix = "Cost";
inline constexpr std::string_view BoughtSuffix = "bought";

/// NAME + "Cost": the price paid for level 1.
inline std::string UpgradeCost(std::string_view name) {
    return std::string(name) + std::string(CostSuffix);
}
/// NAME + "Cost" + level, the level written with no sign and no leading zero.
inline std::string UpgradeCost(std::string_view name, int level) {
    return UpgradeCost(name) + std::to_string(level);
}
/// NAME + "bought".
inline std::string UpgradeBought(std::string_view name) {
    return std::string(name) + std::string(BoughtSuffix);
}

}  // namespace SaveKeys
