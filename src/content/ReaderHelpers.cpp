/*
 * Shared lookups and checks for the content readers; the two that read a pair return it even when
 * they have reported it as bad, so callers must look at `failed()`.
 */
#include "content/ReaderHelpers.h"

#include "content/ContentEntry.h"

std::string_view ReaderHelpers::ShapeName(Sprite s) {
    for (const auto& [name, shape] : ContentEntry::ShapeNames())
        if (shape == s.shape) return name;
    return "?";
}

glm::vec2 ReaderHelpers::Limits(ContentEntry& e, std::string_view key) {
    // A top of exactly -50 is refused, since the region's bottom is there too.
    const glm::vec2 limits = e.Vec2(key);
    // Past a thousand units the layout's tries would land nowhere near the field.
    if (!e.failed() &&
        (limits.x <= -50.0f || limits.y < 0.0f || limits.x > 1000.0f || limits.y > 1000.0f))
        e.Fail(key,
               "expected [top, half-width] with a top above -50 and a half-width of 0 or more, "
               "both at most 1000");
    return limits;
}

glm::vec2 ReaderHelpers::Size(ContentEntry& e, std::string_view key) {
    const glm::vec2 size = e.Vec2(key);
    if (!e.failed() && !(size.x > 0.0f && size.y > 0.0f))
        e.Fail(key, "expected [width, height], both positive");
    return size;
}
