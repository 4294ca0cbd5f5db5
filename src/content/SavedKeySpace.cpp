/*
 * Records claims in two forms, exact keys and stems that stand for a family of numbered keys. A
 * claim is checked before it is recorded, so a refused one changes nothing, and an empty result
 * means it was accepted.
 */
#include "content/SavedKeySpace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "common/SaveKeys.h"

SavedKeySpace::SavedKeySpace() {
    for (std::string_view k : SaveKeys::kAll) exact_.emplace(std::string(k), std::string());
}

std::string SavedKeySpace::Claim(const std::string& key, const std::string& owner, bool reserved) {
    auto it = exact_.find(key);
    if (it != exact_.end()) {
        // The first reserved claim writes its owner here, so a second claim of the same key is
        // refused with that name.
        if (it->second.empty() && reserved) {
            it->second = owner;
            return {};
        }
        if (it->second.empty())
            return fmt::format("\"{}\" is one of the game's own saved keys", key);
        return fmt::format("\"{}\" is already a saved key of {}", key, it->second);
    }
    for (const auto& [stem, who] : numbered_)
        if (IsNumbered(key, stem))
            return fmt::format("\"{}\" is already a saved key of {}", key, who);
    exact_.emplace(key, owner);
    return {};
}

std::string SavedKeySpace::ClaimNumbered(const std::string& stem, const std::string& owner) {
    for (const auto& [key, who] : exact_)
        if (IsNumbered(key, stem))
            return fmt::format("its saved key \"{}\" is already {}", key,
                               who.empty() ? "one of the game's own" : "a saved key of " + who);
    numbered_.emplace_back(stem, owner);
    return {};
}

bool SavedKeySpace::IsNumbered(std::string_view key, std::string_view stem) {
    // The size test also guarantees that digits[0] below exists.
    if (key.size() <= stem.size() || key.substr(0, stem.size()) != stem) return false;
    const std::string_view digits = key.substr(stem.size());
    // For the stem "Speed", "Speed12" matches, while "Speed0", "Speed07" and "Speed1a" do not.
    return digits[0] != '0' && std::all_of(digits.begin(), digits.end(), [](char ch) {
               return std::isdigit(static_cast<unsigned char>(ch)) != 0;
           });
}
