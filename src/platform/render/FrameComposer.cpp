/*
 * Turns the live scene into a flat list of draw commands in screen pixels, in drawing order.
 * Compose empties the list, then appends backdrop, halos, world, pulse flash and UI, so later
 * layers cover earlier ones. Gather has to run before Halos and World, because both walk the
 * sorted items_ it fills. World positions are converted by ComposerView, while UI rectangles are
 * already in pixels and only have their y flipped. The returned list is the composer's own, and
 * the next Compose overwrites it.
 */
#include "platform/render/FrameComposer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/device/Screen.h"
#include "platform/device/Vibration.h"
#include "platform/render/BackdropRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostVolume.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

// Index
// [SECTION] View
// [SECTION] Backdrop
// [SECTION] World: halos, sprites, lines, particles
// [SECTION] UI

namespace {

constexpr float kDegrees = 57.29577951f;

// Decides which colours earn a halo. An opaque (0.1, 0.1, 0.1) fails because no channel exceeds
// 0.12; an opaque (0, 0, 0.2) passes on blue alone.
bool Bright(glm::vec4 c) { return c.a > 0.02f && std::max({c.r, c.g, c.b}) > 0.12f; }

}  // namespace

// [SECTION] View

float ComposerView::PixelsPerUnit() const {
    // The view spans twice halfHeight from top to bottom, so 1000 pixels at a halfHeight of 5 give
    // 100 pixels per unit before the pulse enlarges them. halfHeight must not be zero.
    return static_cast<float>(screen.y) / (2.0f * halfHeight) *
           (1.0f + FrameComposer::kPulseZoom * pulse);
}

glm::vec2 ComposerView::ToPixels(glm::vec2 world) const {
    const float r = roll / kDegrees;
    // The camera's axes in world space; projecting on them undoes the roll. At a roll of 90
    // degrees right is (0, 1), so a point above the eye lands to the right of the screen's centre.
    const glm::vec2 right(std::cos(r), std::sin(r)), up(-std::sin(r), std::cos(r));
    const glm::vec2 d = world - eye;
    const float ppu = PixelsPerUnit();
    return {static_cast<float>(screen.x) * 0.5f + glm::dot(d, right) * ppu,
            static_cast<float>(screen.y) * 0.5f - glm::dot(d, up) * ppu};
}

ComposerView FrameComposer::CurrentView() {
    ComposerView view;
    // With no main camera the view's default eye, halfHeight and roll stand; glow keeps its
    // default likewise when no volume is live.
    if (const Camera* camera = Camera::main()) {
        view.eye = glm::vec2(camera->transform().position());
        view.halfHeight = camera->orthographicSize();
        view.roll = camera->transform().angleZ();
    }
    const Screen& screen = Screen::Current();
    view.screen = {screen.width(), screen.height()};
    view.pulse = Vibration::Current().PulseStrength();
    view.gameTime = Time::Current().time();
    view.realTime = Time::Current().unscaledTime();
    if (const PostVolume* volume = PostVolume::Live()) view.glow = volume->weight();
    return view;
}

const std::vector<DrawCommand>& FrameComposer::Compose(const ComposerView& view) {
    commands_.clear();
    culled_ = 0;
    Backdrop(view);
    Gather();
    // Every halo goes in before any sprite or line, so the glow lies under the whole field. At
    // zero glow the halos would have zero alpha, so the pass is skipped.
    if (view.glow > 0.0f) Halos(view);
    World(view);
    if (view.pulse > 0.0f) Pulse(view);
    Ui(view);
    return commands_;
}

bool FrameComposer::OnScreen(const ComposerView& view, glm::vec2 centre, float radius) const {
    // Tests the circle's bounding square, touching included: a radius of 10 at x = -10 is kept. A
    // circle just off a corner may pass, but nothing visible is dropped.
    return centre.x + radius >= 0.0f && centre.y + radius >= 0.0f &&
           centre.x - radius <= static_cast<float>(view.screen.x) &&
           centre.y - radius <= static_cast<float>(view.screen.y);
}

// [SECTION] Backdrop

void FrameComposer::Backdrop(const ComposerView& view) {
    const glm::vec2 screen(view.screen);
    DrawCommand back;
    back.kind = DrawKind::Backdrop;
    back.centre = screen * 0.5f;
    back.size = screen;
    back.backdrop = BackdropRenderer::Live();
    // Pushed even when no backdrop is live, and before Decorate so that the decorations land on
    // top of the picture.
    commands_.push_back(back);
    if (back.backdrop) back.backdrop->Decorate(view, commands_);
}

// [SECTION] World

void FrameComposer::Gather() {
    // The number after the order tags the type behind the untyped pointer: 0 sprite, 1 line, 2
    // particles. The casts in Halos and World depend on it.
    items_.clear();
    for (const SpriteRenderer* s : SpriteRenderer::Live().items())
        items_.push_back({s->order(), 0, s->drawSerial(), s});
    for (const LineRenderer* l : LineRenderer::Live().items())
        items_.push_back({l->order(), 1, l->drawSerial(), l});
    for (const ParticleEffect* p : ParticleEffect::Live().items())
        items_.push_back({p->def().order, 2, p->drawSerial(), p});
    // std::sort is not stable, so the serial settles ties and equal items do not swap places
    // between frames. Within one order, lines lie over sprites and particles over both.
    std::sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.serial < b.serial;
    });
}

void FrameComposer::Halos(const ComposerView& view) {
    // Particle effects are passed over here, since DrawParticles gives each particle its own glow.
    for (const WorldItem& item : items_) {
        if (item.kind == 0) DrawSprite(view, *static_cast<const SpriteRenderer*>(item.item), true);
        if (item.kind == 1) DrawLine(view, *static_cast<const LineRenderer*>(item.item), true);
    }
}

void FrameComposer::World(const ComposerView& view) {
    for (const WorldItem& item : items_) {
        switch (item.kind) {
            case 0:
                DrawSprite(view, *static_cast<const SpriteRenderer*>(item.item), false);
                break;
            case 1:
                DrawLine(view, *static_cast<const LineRenderer*>(item.item), false);
                break;
            default:
                DrawParticles(view, *static_cast<const ParticleEffect*>(item.item), false);
                break;
        }
    }
}

void FrameComposer::DrawSprite(const ComposerView& view, const SpriteRenderer& sprite, bool halo) {
    const glm::vec4 colour = sprite.color();
    if (colour.a <= 0.0f) return;
    const ::Sprite shown = sprite.sprite();
    // A texture replaces the shape, so the shape's light flag counts only without one.
    const bool light = !shown.texture && ShapeLibrary::Global().IsLight(shown.shape);
    const Transform& t = sprite.transform();
    const glm::vec3 scale = t.lossyScale();
    // The absolute value keeps the size positive under a negative scale, as the margin and culling
    // below need.
    const glm::vec2 size = glm::abs(sprite.size() * glm::vec2(scale)) * view.PixelsPerUnit();
    const glm::vec2 centre = view.ToPixels(glm::vec2(t.position()));
    if (halo) {
        // A light is drawn additively in the main pass already, so it gets no halo.
        if (light || !Bright(colour)) return;
        // The halo reaches out by the same margin on every side: a round glow round an orb,
        // a glowing band along a long thin border.
        const float margin = std::min(size.x, size.y) * (kHaloScale - 1.0f) * 0.5f;
        // Were kHaloScale 2, a 100 by 10 border would get a margin of 5 and a halo of 110 by 20.
        const glm::vec2 d = size + glm::vec2(2.0f * margin);
        // Not added to culled_, so a sprite counts at most once, in the main pass.
        if (!OnScreen(view, centre, 0.5f * glm::length(d))) return;
        DrawCommand c;
        c.blend = DrawBlend::Additive;
        c.glowLayer = true;
        // A picture has no outline the library knows: it keeps the round glow.
        c.shape = shown.texture ? BuiltinShapes::kGlow : ShapeLibrary::Global().HaloOf(shown.shape);
        c.centre = centre;
        c.size = d;
        // Transforms turn counter-clockwise and commands clockwise, hence the minus. A roll of 10
        // and a sprite at 30 give -20.
        c.angle = view.roll - t.angleZ();
        c.colour = {colour.r, colour.g, colour.b, colour.a * view.glow * kHaloAlpha};
        commands_.push_back(c);
        return;
    }
    // The bounding circle of the turned quad.
    if (!OnScreen(view, centre, 0.5f * glm::length(size))) {
        ++culled_;
        return;
    }
    DrawCommand c;
    c.shape = shown.shape;
    c.texture = shown.texture;
    c.blend = light ? DrawBlend::Additive : DrawBlend::Alpha;
    c.centre = centre;
    c.size = size;
    c.angle = view.roll - t.angleZ();
    c.colour = colour;
    commands_.push_back(c);
}

void FrameComposer::DrawLine(const ComposerView& view, const LineRenderer& line, bool halo) {
    const std::vector<glm::vec3>& points = line.points();
    const glm::vec4 colour = line.color();
    if (points.size() < 2 || colour.a <= 0.0f) return;
    if (halo && !Bright(colour)) return;
    // The floor of 1.5 pixels keeps distant or thin lines visible; the halo is five times as wide,
    // so at least 7.5 pixels.
    const float width = std::max(line.width() * view.PixelsPerUnit(), 1.5f) * (halo ? 5.0f : 1.0f);
    glm::vec2 a = view.ToPixels(glm::vec2(points[0]));
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec2 b = view.ToPixels(glm::vec2(points[i]));
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        // Coinciding points have no direction to turn a beam to, so they add no segment.
        if (length > 0.01f) {
            DrawCommand c;
            c.kind = DrawKind::Beam;
            c.blend = halo ? DrawBlend::Additive : DrawBlend::Alpha;
            c.glowLayer = halo;
            c.centre = (a + b) * 0.5f;
            c.size = {length, width};
            // No sign change here: both points are already in pixels with y down, so the angle
            // comes out clockwise.
            c.angle = std::atan2(d.y, d.x) * kDegrees;
            c.colour = colour;
            if (halo) c.colour.a *= view.glow * 0.45f;
            commands_.push_back(c);
        }
        a = b;
    }
    if (halo) return;
    // Round caps and joints.
    for (const glm::vec3& p : points) {
        // The circle's diameter is the line's width, which rounds the ends and fills the wedge
        // left open at each bend.
        DrawCommand cap;
        cap.shape = BuiltinShapes::kCircle;
        cap.centre = view.ToPixels(glm::vec2(p));
        cap.size = glm::vec2(width);
        cap.colour = colour;
        commands_.push_back(cap);
    }
}

void FrameComposer::DrawParticles(const ComposerView& view, const ParticleEffect& effect,
                                  bool halo) {
    if (halo || !effect.started()) return;
    const float ppu = view.PixelsPerUnit();
    // Runs from 0.45 at no glow to 1 at full glow, so particles keep some halo even with the glow
    // off.
    const float glow = 0.45f + 0.55f * view.glow;
    effect.ForEachParticle(view.gameTime, [&](const EffectParticle& p) {
        const glm::vec2 centre = view.ToPixels(p.position);
        const float size = std::max(p.size * ppu, 1.0f);
        // The glow quad is three sizes wide, so 1.5 sizes is its half width.
        if (!OnScreen(view, centre, size * 1.5f)) {
            ++culled_;
            return;
        }
        DrawCommand g;
        g.blend = DrawBlend::Additive;
        g.shape = BuiltinShapes::kGlow;
        g.centre = centre;
        g.size = glm::vec2(size * 3.0f);
        g.colour = {p.color.r, p.color.g, p.color.b, p.color.a * glow};
        commands_.push_back(g);
        // The core inherits the additive blend, shape and centre, and is drawn second, over its
        // own glow.
        DrawCommand core = g;
        core.size = glm::vec2(size);
        // Moves the colour 35% towards white, so pure red becomes (1, 0.35, 0.35); the alpha is
        // not dimmed by glow.
        core.colour = {glm::mix(glm::vec3(p.color), glm::vec3(1.0f), 0.35f), p.color.a};
        commands_.push_back(core);
    });
}

void FrameComposer::Pulse(const ComposerView& view) {
    // A faint cool flash over the field with the swell: a vibration seen, not felt.
    DrawCommand flash;
    flash.kind = DrawKind::Rect;
    flash.blend = DrawBlend::Additive;
    flash.centre = glm::vec2(view.screen) * 0.5f;
    flash.size = glm::vec2(view.screen);
    // At a pulse of 0.5 the alpha is 0.06. Compose adds the flash before the UI, so the interface
    // is not tinted.
    flash.colour = {0.55f, 0.7f, 1.0f, 0.12f * view.pulse};
    commands_.push_back(flash);
}

// [SECTION] UI

void FrameComposer::Ui(const ComposerView& view) {
    const auto height = static_cast<float>(view.screen.y);
    for (const UiDrawItem& item : UiSystem::Current().drawList()) {
        glm::vec4 colour = item.graphic->colour();
        if (item.button) colour *= item.button->tint();
        colour.a *= item.alpha;
        // Tested after the tint and the item's alpha are multiplied in, so a zero in any factor
        // skips the item.
        if (colour.a <= 0.0f) continue;
        const UiRect rect = item.rect->screenRect();
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            const ::Sprite& sprite = image->sprite();
            DrawCommand c;
            c.colour = colour;
            c.shape = sprite.shape;
            c.texture = sprite.texture;
            // A light (a glow) adds to what is under it, as it does in the field.
            if (!sprite.texture && ShapeLibrary::Global().IsLight(sprite.shape))
                c.blend = DrawBlend::Additive;
            if (image->type() == ImageType::Filled &&
                image->fillMethod() == FillMethod::Radial360) {
                // The pie cut is left to the backend through fill, and the fill kind is kept by
                // the test further down.
                c.kind = DrawKind::RadialFill;
                c.fill = image->drawnFillAmount();
                c.counterClockwise = image->fillOrigin() == 1;
                if (c.fill <= 0.0f) continue;
            }
            const UiRect shown = image->FilledRect(rect);
            const glm::vec2 size = shown.size();
            if (size.x <= 0.0f || size.y <= 0.0f) continue;
            // The cut of the texture that matches the cut of the rectangle (v runs down).
            const glm::vec2 full = rect.size();
            // A bar 200 wide cut to its left 50 pixels shows u from 0 to 0.25. The bottom quarter
            // of a rectangle shows v from 0.75 to 1, because its y runs up while v runs down.
            c.source = {(shown.min.x - rect.min.x) / full.x, (rect.max.y - shown.max.y) / full.y,
                        (shown.max.x - rect.min.x) / full.x, (rect.max.y - shown.min.y) / full.y};
            c.centre = {shown.center().x, height - shown.center().y};
            c.size = size;
            if (c.kind != DrawKind::RadialFill && !sprite.texture) {
                if (sprite.shape == BuiltinShapes::kSquare) {
                    c.kind = DrawKind::Rect;
                } else if (sprite.shape == BuiltinShapes::kRoundedSquare) {
                    c.kind = DrawKind::NineSlice;
                    // Taken from the full rectangle, not the cut one, so a bar's corners stay the
                    // same as it fills. At scale 1, 200 by 50 gives 11 pixels, while 400 by 300
                    // gives 66, capped at 36.
                    const float corner = std::min(full.x, full.y) * 0.22f;
                    c.corner = std::min(corner, 36.0f * item.rect->screenScale().y);
                }
            }
            commands_.push_back(c);
        } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            if (text->text().empty()) continue;
            DrawCommand c;
            c.kind = DrawKind::Text;
            c.text = text;
            c.colour = colour;
            c.centre = {rect.center().x, height - rect.center().y};
            c.size = rect.size();
            // A font size of 20 at a vertical scale of 1.5 gives 30 pixels; labels under one pixel
            // are dropped.
            c.fontPixels = text->fontSize() * item.rect->screenScale().y;
            if (c.fontPixels < 1.0f) continue;
            commands_.push_back(c);
        }
    }
}
