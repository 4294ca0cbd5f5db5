/*
 * Renders strings to textures through SDL2_ttf and hands the same texture back while nothing that
 * shapes it has changed. Get is the way in: it compares the stored entry with the request and, on
 * a difference, has Font supply an open font and renders again. Labels and fonts are both stamped
 * with a frame counter that EndFrame advances, and idle ones are dropped there. The textures stay
 * owned by the cache, so a returned label should be fetched again each frame.
 */
#include "platform/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Text.h"

namespace {
// DejaVu Sans' line is about 1.16 em: the point size that gives a line of `pixels`.
constexpr float kEmPerLine = 1.0f / 1.164f;
// Forget a label after this many frames without a draw (a few seconds).
constexpr uint64_t kIdleFrames = 240;
constexpr int kMaxFontSize = 400;

// The index fills the high half and the generation the low: index 3, generation 2 gives
// 0x300000002. An index used again with a new generation thus gets its own entry.
uint64_t KeyOf(const Text& text) {
    const ObjectId id = text.id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

int WrappedAlign(Alignment a) {
    const float x = AlignmentFactor(a).x;
    if (x < 0.25f) return TTF_WRAPPED_ALIGN_LEFT;
    if (x > 0.75f) return TTF_WRAPPED_ALIGN_RIGHT;
    return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    // The file is looked for first, so a missing font gets an error that names its package.
    struct stat info {};
    if (stat(fontPath_.c_str(), &info) != 0) {
        status_ = Failure{"font not found: " + fontPath_ + " (install " + kFontPackage + ")"};
        return;
    }
    if (TTF_Init() != 0) {
        status_ = Failure{std::string("SDL2_ttf did not start: ") + TTF_GetError()};
        return;
    }
    // Set before the font is tried, so the destructor shuts SDL2_ttf down even if that fails.
    ttfInit_ = true;
    if (!Font(24)) {
        status_ = Failure{"font does not open: " + fontPath_ + " (" + TTF_GetError() +
                          "; reinstall " + kFontPackage + ")"};
        return;
    }
    status_ = Status();
}

SdlTextCache::~SdlTextCache() {
    for (auto& [key, entry] : labels_)
        if (entry.label.texture) SDL_DestroyTexture(entry.label.texture);
    // Fonts must be closed before TTF_Quit.
    for (auto& [size, open] : fonts_) TTF_CloseFont(open.font);
    if (ttfInit_) TTF_Quit();
}

// A font that does not open is not stored, so the next request tries again.
TTF_Font* SdlTextCache::Font(int size) {
    size = std::clamp(size, 4, kMaxFontSize);
    const auto found = fonts_.find(size);
    if (found != fonts_.end()) {
        found->second.lastUsed = frame_;
        return found->second.font;
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
    if (font) {
        // Light hinting keeps small labels crisp without the blocky look of full hinting.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        fonts_[size] = {font, frame_};
    }
    return font;
}

SdlTextCache::Label SdlTextCache::Get(const Text& text, float pixels, int wrapWidth) {
    if (!status_ || text.text().empty()) return {};
    // A line height of 24 pixels gives 24 / 1.164 = 20.6, so size 21. Clamped as in Font, so the
    // entry records the size really used.
    const int size =
        std::clamp(static_cast<int>(std::lround(pixels * kEmPerLine)), 4, kMaxFontSize);
    // At 0, SDL2_ttf breaks lines only at newlines.
    wrapWidth = std::max(wrapWidth, 0);
    const int alignment = WrappedAlign(text.alignment());
    Entry& entry = labels_[KeyOf(text)];
    entry.lastUsed = frame_;
    if (entry.label.texture && entry.version == text.version() && entry.size == size &&
        entry.wrap == wrapWidth && entry.alignment == alignment)
        return entry.label;
    // The new request is recorded before rendering. If that fails the texture stays null, which
    // cannot count as a match, so the next call renders again.
    if (entry.label.texture) SDL_DestroyTexture(entry.label.texture);
    entry.label = {};
    entry.version = text.version();
    entry.size = size;
    entry.wrap = wrapWidth;
    entry.alignment = alignment;
    TTF_Font* font = Font(size);
    if (!font) return {};
    // Alignment is a setting of the font, which labels of one size share, so it is set before each
    // rendering.
    TTF_SetFontWrappedAlign(font, alignment);
    // White, because the tint multiplies: any colour can then be reached.
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped at the label's width: a long line breaks rather than spilling out of its box.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.text().c_str(), white,
                                                          static_cast<Uint32>(wrapWidth));
    if (!surface) return {};
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        entry.label = {texture, surface->w, surface->h};
    }
    SDL_FreeSurface(surface);
    return entry.label;
}

void SdlTextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        // Checked every 60 frames: a label last used at 59 goes at 300, one last used at 60 waits
        // until 360.
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            if (it->second.label.texture) SDL_DestroyTexture(it->second.label.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
    // A cached label does not touch its font, so a font can close while its labels are still
    // drawn; their textures do not need it.
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            TTF_CloseFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}
