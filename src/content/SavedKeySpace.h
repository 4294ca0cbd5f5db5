// Item names are saved keys, and an upgrade's name is the stem of more keys; this keeps every
// key an item may write and says who holds it, so no two items share a key.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SavedKeySpace {
  public:
    /// Starts with the game's own saved keys, held by nobody yet.
    SavedKeySpace();

    /// Claims `key` for `owner`; the clash in words when something holds it already. Only a
    /// `reserved` claim may take the game's own key of that name ("Blue", "Circle").
    std::string Claim(const std::string& key, const std::string& owner, bool reserved = false);

    /// Claims every key `stem` followed by a level number.
    std::string ClaimNumbered(const std::string& stem, const std::string& owner);

  private:
    // `key` is `stem` followed by a level written in decimal with no leading zero.
    static bool IsNumbered(std::string_view key, std::string_view stem);

    std::map<std::string, std::string> exact_;  // key, and its owner ("" for the game's own)
    std::vector<std::pair<std::string, std::string>> numbered_;
};
