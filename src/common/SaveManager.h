// The game's thin static facade over the persistent store: each call forwards with no other
// work, so components may use it or the store directly and reach the same keys.
#pragma once

#include <string>
#include <string_view>

class SaveManager {
  public:
    SaveManager() = delete;

    static void SaveInt(std::string_view Valuename, int value);
    static void SaveFloat(std::string_view Valuename, float value);
    static void SaveString(std::string_view Valuename, std::string_view value);
    /// The stored int, or 0 when absent.
    static int GetInt(std::string_view Valuename);
    /// The stored real, or 0.0 when absent.
    static float GetFloat(std::string_view Valuename);
    /// The stored string, or the empty string when absent.
    static std::string GetString(std::string_view Valuename);
};
