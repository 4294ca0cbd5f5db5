/*
 * Turns parsed JSON into checked C++ values, one object at a time. Each typed read fetches its
 * value through Field, which notes the key as read, then tests type and range and returns either
 * the value or, after recording a problem, a plain default. Entries, Objects and Object make child
 * entries that point into the same JSON document and share one ContentFile, so a failure in a
 * child also stops the reads of its parent and siblings. A caller can read straight through
 * without testing each result, but must check failed() before using the values and call Done after
 * the last read.
 */
#include "content/ContentEntry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "art/GameShapes.h"

using nlohmann::json;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives 0 to 15 for a hex digit in either case and -1 for other characters, so a caller must test
// the sign before using it: 'b' gives 11, 'g' gives -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

RealRange RealRange::Any() { return {-kInf, kInf}; }
// The open lower bound shuts out zero itself. The infinite upper bound is closed, but Real still
// refuses infinity through its own finite check.
RealRange RealRange::Positive() { return {0.0, kInf, true, false}; }
RealRange RealRange::NonNegative() { return {0.0, kInf}; }

// Completes the "expected ..." messages of Real, so the wording has to match the comparisons made
// there. Unbounded sides are dealt with first, so no message prints an infinity. AboveUpTo(0, 1)
// falls through to the last return and gives "a number above 0 and at most 1".
std::string RealRange::Words() const {
    if (min == -kInf && max == kInf) return "a number";
    if (max == kInf) {
        if (min == 0.0) return minOpen ? "a positive number" : "a non-negative number";
        return fmt::format("a number {} {}", minOpen ? "above" : "of at least", min);
    }
    if (min == -kInf) return fmt::format("a number {} {}", maxOpen ? "below" : "of at most", max);
    if (!minOpen && !maxOpen) return fmt::format("a number from {} to {}", min, max);
    return fmt::format("a number {} {} and {} {}", minOpen ? "above" : "of at least", min,
                       maxOpen ? "below" : "at most", max);
}

// The top is the largest int because Int narrows its result to int; Words looks for this same
// value to leave the upper bound out of the text.
IntRange IntRange::Positive() { return {1, std::numeric_limits<int>::max()}; }
IntRange IntRange::NonNegative() { return {0, std::numeric_limits<int>::max()}; }

std::string IntRange::Words() const {
    if (max == std::numeric_limits<int>::max()) {
        if (min == 1) return "a positive integer";
        if (min == 0) return "a non-negative integer";
        return fmt::format("an integer of at least {}", min);
    }
    return fmt::format("an integer from {} to {}", min, max);
}

// Keeps bare pointers to the file and the JSON object: both must outlive the entry, and the
// document must not change while entries point into it.
ContentEntry::ContentEntry(ContentFile& file, const json* object, std::string label,
                           std::string prefix)
    : file_(&file), object_(object), label_(std::move(label)), prefix_(std::move(prefix)) {}

std::string ContentEntry::FieldName(std::string_view key) const {
    return prefix_ + std::string(key);
}

void ContentEntry::Fail(std::string_view key, std::string_view problem) {
    file_->Fail(label_, FieldName(key), problem);
}

void ContentEntry::FailEntry(std::string_view problem) { file_->Fail(label_, {}, problem); }

const json* ContentEntry::Field(std::string_view key, bool required) {
    // After a failure nothing is looked up or marked; this null is what makes the typed reads give
    // their defaults.
    if (failed()) return nullptr;
    // Marked before the lookup, so an absent optional field still counts as known in Done. The
    // search keeps a key that is read twice from being listed twice.
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    if (object_ && object_->is_object()) {
        auto it = object_->find(key);
        if (it != object_->end()) return &*it;
    }
    if (required) Fail(key, "missing");
    return nullptr;
}

// Neither marks the key as read nor heeds an earlier failure, so a field that is only asked about
// here still counts as unknown in Done.
bool ContentEntry::Has(std::string_view key) const {
    return object_ && object_->is_object() && object_->contains(key);
}

std::vector<ContentEntry> ContentEntry::Entries(std::string_view key, std::string_view kind,
                                                std::string_view nameField, bool optional) {
    std::vector<ContentEntry> entries;
    const json* list = Field(key, !optional);
    if (!list) return entries;
    if (!list->is_array()) {
        Fail(key, "expected a list");
        return entries;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const json& element = (*list)[i];
        // The place is the label until a printable name replaces it: index 2 of kind "upgrade" is
        // "upgrade #3".
        std::string label = fmt::format("{} #{}", kind, i + 1);
        if (element.is_object()) {
            auto name = element.find(nameField);
            // A name that is no name (blank, a control character, a page long) would garble
            // the message; the entry goes by its place instead.
            if (name != element.end() && name->is_string() &&
                IsPrintableName(name->get_ref<const std::string&>()))
                label = fmt::format("{} \"{}\"", kind, name->get_ref<const std::string&>());
        } else {
            // Reported under the element's own label, where this entry's Fail would use the
            // parent's. The entries gathered so far are dropped, so a caller gets the whole list
            // or none of it.
            file_->Fail(label, {}, "expected an object");
            return {};
        }
        entries.emplace_back(*file_, &element, std::move(label));
    }
    return entries;
}

// Unlike Entries, this keeps the entry's label and lengthens the prefix: with no prefix yet, field
// "x" of the first object in "steps" is reported as "steps[0].x".
std::vector<ContentEntry> ContentEntry::Objects(std::string_view key) {
    std::vector<ContentEntry> objects;
    const json* list = Field(key, true);
    if (!list) return objects;
    if (!list->is_array()) {
        Fail(key, "expected a list");
        return objects;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string name = fmt::format("{}[{}]", key, i);
        if (!(*list)[i].is_object()) {
            Fail(name, "expected an object");
            return {};
        }
        objects.emplace_back(*file_, &(*list)[i], label_, prefix_ + name + ".");
    }
    return objects;
}

// The child is made even when the value is absent or of the wrong type, then with a null object.
// An absent optional object records no problem, so a later read from the child without a fallback
// does fail as "missing"; Done on such a child does nothing.
ContentEntry ContentEntry::Object(std::string_view key, bool optional) {
    const json* v = Field(key, !optional);
    if (v && !v->is_object()) {
        Fail(key, "expected an object");
        v = nullptr;
    }
    return ContentEntry(*file_, v, label_, FieldName(key) + ".");
}

std::string ContentEntry::Name(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return {};
    if (!v->is_string() || !IsPrintableName(v->get_ref<const std::string&>())) {
        Fail(key, fmt::format("expected a name of 1 to {} printable characters, not blank",
                              kMaxNameLength));
        return {};
    }
    return v->get<std::string>();
}

bool ContentEntry::IsPrintableName(const std::string& name) {
    // Names are shown on buttons and labels and compose saved keys: a control character, a
    // blank name or a page of text has no place there. The parser has already checked UTF-8,
    // so a character is a byte that does not continue one.
    size_t characters = 0;
    bool blank = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is the two
        // bytes C3 A9 and adds one character.
        if ((byte & 0xC0) != 0x80) ++characters;
        if (byte != ' ') blank = false;
    }
    return !blank && characters <= kMaxNameLength;
}

std::string ContentEntry::Text(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return {};
    if (!v->is_string()) {
        Fail(key, "expected a string");
        return {};
    }
    return v->get<std::string>();
}

// The fallback covers absence only: a field that is present but of the wrong type is still a
// problem.
std::string ContentEntry::Text(std::string_view key, std::string fallback) {
    if (Has(key)) return Text(key);
    // The key is absent, so this call can only return null; it is made to mark the key as known to
    // Done. Int and Real with a fallback do the same.
    Field(key, false);
    return fallback;
}

// The default on failure is 0 raised to the range's lower bound: 1 for Positive(), 0 for
// Closed(-5, 5).
int ContentEntry::Int(std::string_view key, IntRange range) {
    const json* v = Field(key, true);
    if (!v) return static_cast<int>(std::max(range.min, 0LL));
    long long value = 0;
    bool ok = v->is_number_integer();
    // The JSON library parses non-negative integers as unsigned, up to 2^64 - 1. Values above the
    // long long maximum must be refused before the signed comparison, or 2^64 - 1 would become -1
    // and pass a range that allows -1.
    if (ok && v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        ok = u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max());
        value = static_cast<long long>(u);
    } else if (ok) {
        value = v->get<long long>();
    }
    // Compared as long long, before narrowing, so 5000000000 fails a range that ends at the
    // largest int instead of wrapping into it. A value written 3.0 fails too, since the library
    // stores it as a float.
    if (!ok || value < range.min || value > range.max) {
        Fail(key, "expected " + range.Words());
        return static_cast<int>(std::max(range.min, 0LL));
    }
    return static_cast<int>(value);
}

int ContentEntry::Int(std::string_view key, IntRange range, int fallback) {
    if (Has(key)) return Int(key, range);
    Field(key, false);
    return fallback;
}

float ContentEntry::Real(std::string_view key, RealRange range) {
    const json* v = Field(key, true);
    if (!v) return 0.0f;
    // Checked as the game will hold it: 1e-300 is positive, but as a float it is 0.
    const auto f = static_cast<float>(v->is_number() ? v->get<double>() : std::nan(""));
    const auto d = static_cast<double>(f);
    // A value that is no number became NaN above and fails the finite check, so this one test
    // covers type, overflow and range.
    const bool inside = std::isfinite(f) && (range.minOpen ? d > range.min : d >= range.min) &&
                        (range.maxOpen ? d < range.max : d <= range.max);
    if (!inside) {
        Fail(key, "expected " + range.Words());
        return 0.0f;
    }
    return f;
}

float ContentEntry::Real(std::string_view key, RealRange range, float fallback) {
    if (Has(key)) return Real(key, range);
    Field(key, false);
    return fallback;
}

bool ContentEntry::Bool(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(key, "expected true or false");
        return false;
    }
    return v->get<bool>();
}

glm::vec2 ContentEntry::Vec2(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return glm::vec2(0.0f);
    // The size is tested before the elements are indexed. Finiteness is tested after conversion,
    // since 1e300 is finite as a double but not as a float.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !std::isfinite((*v)[0].get<float>()) || !std::isfinite((*v)[1].get<float>())) {
        Fail(key, "expected [x, y]");
        return glm::vec2(0.0f);
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

// Opaque white is the default on failure, and it also supplies the alpha when the text has none:
// "#FF8000" gives 1, 128/255 and 0, with alpha left at 1.
glm::vec4 ContentEntry::Colour(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return glm::vec4(1.0f);
    const std::string text = v->is_string() ? v->get<std::string>() : std::string();
    glm::vec4 colour(1.0f);
    bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    // Walks the digit pairs: length 7 gives c = 0 to 2, length 9 goes up to 3. Both lengths are
    // odd, so the second digit at 2 + 2 * c stays inside the text.
    for (size_t c = 0; ok && 1 + 2 * c < text.size(); ++c) {
        const int hi = HexDigit(text[1 + 2 * c]), lo = HexDigit(text[2 + 2 * c]);
        ok = hi >= 0 && lo >= 0;
        colour[static_cast<glm::length_t>(c)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!ok) {
        Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return glm::vec4(1.0f);
    }
    return colour;
}

const std::vector<std::pair<std::string_view, ShapeId>>& ContentEntry::ShapeNames() {
    return GameShapes::Get().named();
}

// Choice uses the first name's value as its default, so the list of shape names must not be empty.
Sprite ContentEntry::Shape(std::string_view key) {
    return Sprite{Choice(key, ShapeNames()), nullptr};
}

std::vector<Sprite> ContentEntry::Shapes(std::string_view key) {
    std::vector<Sprite> shapes;
    const json* v = Field(key, true);
    if (!v) return shapes;
    if (!v->is_array() || v->empty()) {
        Fail(key, "expected a list of shape names, at least one");
        return shapes;
    }
    for (size_t i = 0; i < v->size() && !failed(); ++i) {
        const std::string field = fmt::format("{}[{}]", key, i);
        // An unknown name records a problem and gives the circle; the failed() test below keeps
        // that circle from being taken for a repeat.
        const ShapeId shape = ReadChoice((*v)[i], field, ShapeNames(), BuiltinShapes::kCircle);
        // The list is indexed by the saved "PlayerShape": a repeat would be two items of one look.
        for (const Sprite& earlier : shapes)
            if (!failed() && earlier.shape == shape)
                Fail(field, fmt::format("repeats {}: each shape once", (*v)[i].dump()));
        shapes.push_back(Sprite{shape, nullptr});
    }
    return failed() ? std::vector<Sprite>{} : shapes;
}

std::string ContentEntry::Lines(std::string_view key) {
    const json* v = Field(key, true);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    std::string joined;
    bool ok = v->is_array();
    for (size_t i = 0; ok && i < v->size(); ++i) {
        ok = (*v)[i].is_string();
        // Each piece is followed by a space, the last one too: ["a", "b"] gives "a b ". An empty
        // list passes and gives an empty string.
        if (ok) joined += (*v)[i].get<std::string>() + " ";
    }
    if (!ok) {
        Fail(key, "expected a string or a list of strings");
        return {};
    }
    return joined;
}

// Must come after all the reads, optional ones included, or their fields are reported as unknown.
// It covers this object's own keys alone: a child from Object, Objects or Entries keeps its own
// marks and needs its own call.
void ContentEntry::Done() {
    if (failed() || !object_ || !object_->is_object()) return;
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        if (std::find(read_.begin(), read_.end(), it.key()) != read_.end()) continue;
        std::string known;
        for (const std::string& k : read_) known += (known.empty() ? "" : ", ") + k;
        Fail(it.key(), fmt::format("unknown field (the fields here are {})", known));
        return;
    }
}
