// Reads the fields of one JSON object of a content file (an entry of a list, or a part of
// one), checking each value's type and range. A problem goes to the file, worded with the
// entry's label and the field's path; after the first one every read returns its default.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ContentFile.h"
#include "platform/render/Sprite.h"

/// The numbers a field takes; each bound is open or closed.
struct RealRange {
    double min;
    double max;
    bool minOpen = false;
    bool maxOpen = false;
    /// "a positive number", "a number from 0 to 1" and so on.
    std::string Words() const;

    static RealRange Any();
    static RealRange Positive();
    static RealRange NonNegative();
    static RealRange Closed(double min, double max) { return {min, max}; }
    /// Above `min`, up to `max` included.
    static RealRange AboveUpTo(double min, double max) { return {min, max, true, false}; }
};

struct IntRange {
    long long min;
    long long max;
    std::string Words() const;

    static IntRange Positive();
    static IntRange NonNegative();
    static IntRange Closed(long long min, long long max) { return {min, max}; }
};

class ContentEntry {
  public:
    /// `label` names the entry in messages (`upgrade "Speed"`, or empty at a file's top);
    /// `prefix` leads every field name (`envelope.`). A null `object` reads as an empty one.
    ContentEntry(ContentFile& file, const nlohmann::json* object, std::string label,
                 std::string prefix = {});

    /// The entries of the list `key`, each labelled `kind "name"` by its `nameField` when that
    /// is a non-empty string, else `kind #n` counting from 1. A missing list is a problem unless
    /// `optional`.
    std::vector<ContentEntry> Entries(std::string_view key, std::string_view kind,
                                      std::string_view nameField, bool optional = false);
    /// The objects of the list `key`, inside this entry: fields read as `key[i].field`.
    std::vector<ContentEntry> Objects(std::string_view key);
    /// The object `key`, inside this entry: fields read as `key.field`. When `optional` and
    /// absent, an empty object whose reads all take their defaults.
    ContentEntry Object(std::string_view key, bool optional = false);

    /// The longest name, in characters.
    static constexpr size_t kMaxNameLength = 40;

    bool Has(std::string_view key) const;
    /// A name: 1 to kMaxNameLength printable characters, not all spaces.
    std::string Name(std::string_view key);
    static bool IsPrintableName(const std::string& name);
    /// Any string, empty included.
    std::string Text(std::string_view key);
    std::string Text(std::string_view key, std::string fallback);
    int Int(std::string_view key, IntRange range);
    int Int(std::string_view key, IntRange range, int fallback);
    float Real(std::string_view key, RealRange range);
    float Real(std::string_view key, RealRange range, float fallback);
    bool Bool(std::string_view key);
    glm::vec2 Vec2(std::string_view key);
    /// "#RRGGBB" or "#RRGGBBAA".
    glm::vec4 Colour(std::string_view key);
    /// The name of a shape of the game: "Circle", "Star" ...
    Sprite Shape(std::string_view key);
    /// A non-empty list of shape names.
    std::vector<Sprite> Shapes(std::string_view key);
    /// One of `names`, returned as its value.
    template <class T>
    T Choice(std::string_view key, const std::vector<std::pair<std::string_view, T>>& names);
    template <class T>
    T Choice(std::string_view key, const std::vector<std::pair<std::string_view, T>>& names,
             T fallback);
    /// A string, or a list of strings joined with spaces (long patterns read better in lines).
    std::string Lines(std::string_view key);

    /// Records a problem with `key` of this entry.
    void Fail(std::string_view key, std::string_view problem);
    /// Records a problem with the entry as a whole.
    void FailEntry(std::string_view problem);
    /// Fails on the first field that no read asked for: a misspelt name or a stray field.
    void Done();

    bool failed() const { return file_->failed(); }
    const std::string& label() const { return label_; }
    ContentFile& file() const { return *file_; }

    /// Every shape name, in the order of the shape list.
    static const std::vector<std::pair<std::string_view, ShapeId>>& ShapeNames();

  private:
    // The value of `key`, marked as read; null (and a problem when `required`) when absent.
    const nlohmann::json* Field(std::string_view key, bool required);
    std::string FieldName(std::string_view key) const;
    template <class T>
    T ReadChoice(const nlohmann::json& v, std::string_view key,
                 const std::vector<std::pair<std::string_view, T>>& names, T fallback);

    ContentFile* file_;
    const nlohmann::json* object_;
    std::string label_;
    std::string prefix_;
    std::vector<std::string> read_;
};

template <class T>
T ContentEntry::ReadChoice(const nlohmann::json& v, std::string_view key,
                           const std::vector<std::pair<std::string_view, T>>& names, T fallback) {
    if (v.is_string()) {
        for (const auto& [name, value] : names)
            if (v.get_ref<const std::string&>() == name) return value;
    }
    std::string words = "expected one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) words += ", ";
        words += '"';
        words += names[i].first;
        words += '"';
    }
    Fail(key, words);
    return fallback;
}

template <class T>
T ContentEntry::Choice(std::string_view key,
                       const std::vector<std::pair<std::string_view, T>>& names) {
    const nlohmann::json* v = Field(key, true);
    return v ? ReadChoice(*v, key, names, names.front().second) : names.front().second;
}

template <class T>
T ContentEntry::Choice(std::string_view key,
                       const std::vector<std::pair<std::string_view, T>>& names, T fallback) {
    const nlohmann::json* v = Field(key, false);
    return v ? ReadChoice(*v, key, names, fallback) : fallback;
}
