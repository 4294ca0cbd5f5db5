#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/BackdropRenderer.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/ui/Text.h"

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ColourOf(glm::vec4 c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_BlendMode BlendOf(DrawBlend b) {
    return b == DrawBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Commands carry centres and SDL wants the top left corner: centre (100, 50) with size (40, 20)
// gives (80, 40, 40, 20). Fractions are kept; callers round where they need whole pixels.
SDL_FRect RectAround(glm::vec2 centre, glm::vec2 size) {
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

constexpr int kBeamWidth = 8;
constexpr int kBeamHeight = 32;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), text_(renderer, std::move(fontPath)) {
    // New rows hold null pointers, which ShapeTexture reads as not painted yet.
    shapes_.resize(ShapeLibrary::Global().size());
    // Room for the largest full turn in DrawRadial: 64 segments need 66 vertices and 192 indices.
    vertices_.reserve(80);
    indices_.reserve(240);
    // Room for 1024 quads at four vertices and six indices each; a longer run still works, as the
    // vectors grow.
    batchVertices_.reserve(4096);
    batchIndices_.reserve(6144);
    SDL_RendererInfo info;
    // A failed query counts as not software, so Queue then sends turned quads through the batch.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    beam_ = Upload(ShapeRaster::Beam(kBeamWidth, kBeamHeight));
    // Plain white, so a radial fill of the square shape takes its colour from the vertices alone.
    SpriteTexture white;
    white.width = white.height = 4;
    white.pixels.assign(16, ShapeRaster::Pack(255, 255, 255, 255));
    white_ = Upload(white);
}

SdlRenderer::~SdlRenderer() {
    for (auto& levels : shapes_)
        for (SDL_Texture* t : levels)
            if (t) SDL_DestroyTexture(t);
    for (auto& [key, u] : uploaded_) SDL_DestroyTexture(u.texture);
    for (const Exact& e : exact_) SDL_DestroyTexture(e.texture);
    if (beam_) SDL_DestroyTexture(beam_);
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    if (glowTarget_) SDL_DestroyTexture(glowTarget_);
    if (white_) SDL_DestroyTexture(white_);
}

uint32_t SdlRenderer::TextureFormat() const {
    // SDL's software blitters tint, blend and add quickly only into ARGB (a window's surface
    // is XRGB, the offscreen frame ARGB) and fastest from it: the shapes and the glow layer
    // are kept that way there. Into byte-order RGBA every tinted copy takes SDL's slow
    // generic blit. A GPU takes what it is given.
    return software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

SDL_Texture* SdlRenderer::Upload(const SpriteTexture& texture) {
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() <
            static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height))
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, TextureFormat(), SDL_TEXTUREACCESS_STATIC,
                                       texture.width, texture.height);
    if (!t) return nullptr;
    if (TextureFormat() == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(t, nullptr, texture.pixels.data(), texture.width * 4);
    } else {
        converted_.resize(texture.pixels.size());
        SDL_ConvertPixels(texture.width, texture.height, SDL_PIXELFORMAT_RGBA32,
                          texture.pixels.data(), texture.width * 4, TextureFormat(),
                          converted_.data(), texture.width * 4);
        SDL_UpdateTexture(t, nullptr, converted_.data(), texture.width * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Finds the kept size that suits `pixels` and paints it if its slot is empty. The texture stays
// owned by shapes_; an unregistered shape gives null.
SDL_Texture* SdlRenderer::ShapeTexture(ShapeId shape, float pixels) {
    const ShapeLibrary& library = ShapeLibrary::Global();
    if (shape.index >= library.size()) return nullptr;
    // The search below has no end check, so LevelFor must return one of the values in kLevels.
    const int level = ShapeRaster::LevelFor(pixels);
    size_t index = 0;
    while (ShapeRaster::kLevels[index] != level) ++index;
    // Grown before the reference to the slot is taken, since a resize can move the rows and leave
    // the reference dangling.
    if (shape.index >= shapes_.size()) shapes_.resize(library.size());
    SDL_Texture*& slot = shapes_[shape.index][index];
    // Made on first use: a frame that shows no hexagon never paints one.
    if (!slot) {
        // A failed upload leaves the slot null, so the next draw of this shape tries again.
        slot = Upload(library.Paint(shape, level));
        // A soft light looks the same sampled nearest, and the software renderer scales it
        // several times faster that way.
        if (slot && library.IsLight(shape)) SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
    }
    return slot;
}

SDL_Texture* SdlRenderer::ExactTexture(ShapeId shape, int size, uint32_t tint) {
    // Most quads in a row show the same thing (the orbs of one colour, their halos).
    if (lastExact_ < exact_.size()) {
        Exact& e = exact_[lastExact_];
        if (e.shape == shape.index && e.size == size && e.tint == tint) {
            e.lastUsed = frames_;
            return e.texture;
        }
    }
    for (size_t i = 0; i < exact_.size(); ++i) {
        Exact& e = exact_[i];
        if (e.shape == shape.index && e.size == size && e.tint == tint) {
            e.lastUsed = frames_;
            lastExact_ = i;
            return e.texture;
        }
    }
    // A size or a colour that changes every frame (a zoom, a bloom, a fade) is made at most
    // a few times a frame; the rest of it is stretched and tinted as before.
    if (exactPainted_ >= kExactPaintsPerFrame || shape.index >= ShapeLibrary::Global().size())
        return nullptr;
    auto slot = exact_.end();
    if (exact_.size() >= kExactKept) {
        slot = std::min_element(exact_.begin(), exact_.end(), [](const Exact& a, const Exact& b) {
            return a.lastUsed < b.lastUsed;
        });
        if (slot->lastUsed == frames_) return nullptr;  // all in use this frame
    }
    ++exactPainted_;
    auto painted = std::find_if(painted_.begin(), painted_.end(), [&](const Painted& p) {
        return p.shape == shape.index && p.size == size;
    });
    if (painted == painted_.end()) {
        if (painted_.size() >= kExactKept)
            painted_.erase(std::min_element(
                painted_.begin(), painted_.end(),
                [](const Painted& a, const Painted& b) { return a.lastUsed < b.lastUsed; }));
        painted_.push_back({shape.index, size, ShapeLibrary::Global().Paint(shape, size), 0});
        painted = painted_.end() - 1;
    }
    painted->lastUsed = frames_;
    const SpriteTexture* picture = &painted->picture;
    if (tint != 0xffffffffu) {
        // As SDL tints a copy: each channel times the tint's, over 255, rounded down.
        uint8_t mod[4];
        ShapeRaster::Unpack(tint, mod[0], mod[1], mod[2], mod[3]);
        tinted_.width = picture->width;
        tinted_.height = picture->height;
        tinted_.pixels.resize(picture->pixels.size());
        for (size_t i = 0; i < picture->pixels.size(); ++i) {
            uint8_t px[4];
            ShapeRaster::Unpack(picture->pixels[i], px[0], px[1], px[2], px[3]);
            for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(px[k] * mod[k] / 255);
            tinted_.pixels[i] = ShapeRaster::Pack(px[0], px[1], px[2], px[3]);
        }
        picture = &tinted_;
    }
    SDL_Texture* texture = Upload(*picture);
    if (!texture) return nullptr;
    const Exact made{shape.index, size, tint, texture, frames_};
    if (slot == exact_.end()) {
        exact_.push_back(made);
        lastExact_ = exact_.size() - 1;
    } else {
        SDL_DestroyTexture(slot->texture);
        *slot = made;
        lastExact_ = static_cast<size_t>(slot - exact_.begin());
    }
    return texture;
}

void SdlRenderer::DropStaleExact() {
    for (auto it = exact_.begin(); it != exact_.end();) {
        if (frames_ - it->lastUsed > 120) {
            SDL_DestroyTexture(it->texture);
            it = exact_.erase(it);
        } else {
            ++it;
        }
    }
    painted_.erase(std::remove_if(painted_.begin(), painted_.end(),
                                  [&](const Painted& p) { return frames_ - p.lastUsed > 120; }),
                   painted_.end());
}

// Looks the picture up by its address, so `texture` must not be null. The cache holds only a weak
// pointer and does not keep the picture alive; the SDL copy lasts until Execute's sweep finds it
// idle.
SDL_Texture* SdlRenderer::SpriteTextureOf(const std::shared_ptr<const SpriteTexture>& texture) {
    auto found = uploaded_.find(texture.get());
    // A texture freed and another made at the same address is not the one uploaded.
    if (found != uploaded_.end() && found->second.owner.lock() != texture) {
        SDL_DestroyTexture(found->second.texture);
        uploaded_.erase(found);
        found = uploaded_.end();
    }
    if (found == uploaded_.end()) {
        SDL_Texture* t = Upload(*texture);
        if (!t) return nullptr;
        found = uploaded_.emplace(texture.get(), Uploaded{texture, t, 0}).first;
    }
    // Stamped on a hit as well as on an upload, or the sweep would drop pictures still in use.
    found->second.lastUsed = frames_;
    return found->second.texture;
}

// For draws by plain copy, which have no vertices to carry a colour. The settings stay on the
// texture afterwards, which is why Flush and DrawRadial reset them to white before drawing.
void SdlRenderer::Tint(SDL_Texture* texture, const DrawCommand& c) {
    SDL_SetTextureColorMod(texture, Byte(c.colour.r), Byte(c.colour.g), Byte(c.colour.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.colour.a));
    SDL_SetTextureBlendMode(texture, BlendOf(c.blend));
}

void SdlRenderer::Draw(Scene& scene) {
    (void)scene;  // the render components keep their own live sets
    const std::vector<DrawCommand>& commands = composer_.Compose(FrameComposer::CurrentView());
    Execute(commands);
}

void SdlRenderer::Execute(const std::vector<DrawCommand>& commands) {
    bool inGlow = false;
    batches_ = 0;
    exactPainted_ = 0;
    for (const DrawCommand& command : commands) {
        // Shapes and beams wait in the batch; anything else draws what waits first, to keep
        // the order.
        if ((command.glowLayer != inGlow && !directGlow_) ||
            (command.kind != DrawKind::Shape && command.kind != DrawKind::Beam))
            Flush();
        // Drawn straight into the frame, the halos cost their own pixels only: no target to
        // switch to and clear, no layer the size of the screen to add.
        if (command.glowLayer != inGlow && !directGlow_) {
            inGlow = command.glowLayer;
            if (inGlow ? !BeginGlow() : (EndGlow(), false)) inGlow = false;
        }
        DrawCommand scaled;
        if (inGlow) {
            scaled = command;
            scaled.centre *= glowScale_;
            scaled.size *= glowScale_;
        }
        const DrawCommand& c = inGlow ? scaled : command;
        switch (c.kind) {
            case DrawKind::Backdrop:
                DrawBackdrop(c);
                break;
            case DrawKind::Shape:
                DrawShape(c);
                break;
            case DrawKind::Beam:
                DrawBeam(c);
                break;
            case DrawKind::Rect:
                DrawRect(c);
                break;
            case DrawKind::NineSlice:
                DrawNineSlice(c);
                break;
            case DrawKind::RadialFill:
                DrawRadial(c);
                break;
            case DrawKind::Text:
                DrawText(c);
                break;
        }
    }
    Flush();
    lastBatches_ = batches_;
    if (inGlow) EndGlow();
    text_.EndFrame();
    ++frames_;
    if (frames_ % 60 == 0) DropStaleExact();
    if (frames_ % 300 == 0) {
        for (auto it = uploaded_.begin(); it != uploaded_.end();) {
            if (frames_ - it->second.lastUsed > 300) {
                SDL_DestroyTexture(it->second.texture);
                it = uploaded_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Draws at once, outside the batch and the frame counts, so it belongs after Execute and before
// the frame is presented. Sizes follow the output: on 1000 by 2000 pixels the label is 90 pixels
// high, from the shorter side.
void SdlRenderer::DrawPausedVeil() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const glm::vec2 screen(static_cast<float>(w), static_cast<float>(h));
    DrawCommand veil;
    veil.kind = DrawKind::Rect;
    veil.centre = screen * 0.5f;
    veil.size = screen;
    veil.colour = {0.0f, 0.0f, 0.02f, 0.55f};
    DrawRect(veil);
    DrawCommand label;
    label.kind = DrawKind::Text;
    label.text = &pausedLabel_;
    label.centre = screen * 0.5f;
    label.size = {screen.x, screen.y * 0.2f};
    label.fontPixels = std::min(screen.x, screen.y) * 0.09f;
    label.colour = {1.0f, 1.0f, 1.0f, 0.9f};
    DrawText(label);
}

void SdlRenderer::DrawNotice(const std::vector<std::string>& lines) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const glm::vec2 screen(static_cast<float>(w), static_cast<float>(h));
    DrawCommand back;
    back.kind = DrawKind::Rect;
    back.centre = screen * 0.5f;
    back.size = screen;
    back.colour = {0.02f, 0.02f, 0.06f, 1.0f};
    DrawRect(back);
    const float pixels = std::min(screen.x, screen.y) * 0.045f;
    // Pixel rows count down from the top.
    const float first = screen.y * 0.5f - pixels * 0.75f * static_cast<float>(lines.size() - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        Text text{TextDef{.text = lines[i]}};
        DrawCommand label;
        label.kind = DrawKind::Text;
        label.text = &text;
        label.centre = {screen.x * 0.5f, first + pixels * 1.5f * static_cast<float>(i)};
        label.size = {screen.x * 0.9f, pixels * 1.5f};
        label.fontPixels = pixels;
        label.colour = {1.0f, 1.0f, 1.0f, 0.95f};
        DrawText(label);
    }
}

bool SdlRenderer::BeginGlow() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const glm::ivec2 size(std::max(1, w / kGlowDivisor), std::max(1, h / kGlowDivisor));
    if (!glowTarget_ || glowSize_ != size) {
        if (glowTarget_) SDL_DestroyTexture(glowTarget_);
        glowTarget_ =
            SDL_CreateTexture(renderer_, TextureFormat(), SDL_TEXTUREACCESS_TARGET, size.x, size.y);
        glowSize_ = size;
        if (!glowTarget_) return false;
        SDL_SetTextureScaleMode(glowTarget_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, glowTarget_) != 0) return false;
    glowScale_ = static_cast<float>(size.x) / static_cast<float>(w);
    // Opaque black: additive halos only add light, and the opaque alpha lets the whole layer
    // be added to the frame as it is.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return true;
}

SDL_Surface* SdlRenderer::GlowFrameSurface() const {
    if (!software_) return nullptr;
    if (frameSurface_) return frameSurface_;
    // A software renderer on a window draws into the window's surface.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::AddGlowInMemory(SDL_Surface* frame) {
    const SDL_PixelFormat* f = frame->format;
    auto whole = [](Uint32 mask) {
        return mask == 0xffu || mask == 0xff00u || mask == 0xff0000u || mask == 0xff000000u;
    };
    if (f->BytesPerPixel != 4 || !whole(f->Rmask) || !whole(f->Gmask) || !whole(f->Bmask))
        return false;
    const int pitch = glowSize_.x * 4;
    glowPixels_.resize(static_cast<size_t>(pitch) * static_cast<size_t>(glowSize_.y));
    // Read in the frame's own layout, so the two add byte for byte.
    if (SDL_RenderReadPixels(renderer_, nullptr, f->format, glowPixels_.data(), pitch) != 0)
        return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    // Everything drawn before the glow is in the surface before it is added to.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) != 0) return false;
    compositor_.Add(
        PixelRows{glowPixels_.data(), glowSize_.x, glowSize_.y, pitch},
        PixelRows{static_cast<uint8_t*>(frame->pixels), frame->w, frame->h, frame->pitch},
        ~(f->Rmask | f->Gmask | f->Bmask));
    if (SDL_MUSTLOCK(frame)) SDL_UnlockSurface(frame);
    return true;
}

void SdlRenderer::EndGlow() {
    // In memory, the layer costs its lit rows only; SDL's own copy stretches all of it into a
    // surface the size of the screen and adds that.
    if (SDL_Surface* frame = GlowFrameSurface(); frame && AddGlowInMemory(frame)) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(glowTarget_, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(glowTarget_, 255, 255, 255);
    SDL_SetTextureAlphaMod(glowTarget_, 255);
    SDL_RenderCopy(renderer_, glowTarget_, nullptr, nullptr);
}

// Fills from the top left corner and ignores the command's centre. It is copied without blending,
// so it replaces whatever was in the frame there.
void SdlRenderer::DrawBackdrop(const DrawCommand& c) {
    const int w = static_cast<int>(std::lround(c.size.x)),
              h = static_cast<int>(std::lround(c.size.y));
    if (w <= 0 || h <= 0) return;
    if (!c.backdrop) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        const SDL_Rect all{0, 0, w, h};
        SDL_RenderFillRect(renderer_, &all);
        return;
    }
    // Painted again only when the screen's size or the picture changes.
    const uint64_t key = c.backdrop->paintKey();
    // A failed upload leaves backdrop_ null, which makes this test pass again on the next frame.
    if (!backdrop_ || backdropSize_ != glm::ivec2(w, h) || backdropKey_ != key) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        backdrop_ = Upload(c.backdrop->Paint(w, h));
        backdropSize_ = {w, h};
        backdropKey_ = key;
    }
    if (!backdrop_) return;
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    const SDL_Rect dest{0, 0, w, h};
    SDL_RenderCopy(renderer_, backdrop_, nullptr, &dest);
}

void SdlRenderer::DrawShape(const DrawCommand& c) {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    if (c.texture) {
        texture = SpriteTextureOf(c.texture);
        w = c.texture->width;
        h = c.texture->height;
    } else {
        // An upright square shape shown whole goes out at its own size, on whole pixels, so
        // the software renderer copies it instead of stretching it.
        const auto size = static_cast<int>(std::lround(c.size.x));
        const float turn = std::fmod(std::abs(c.angle), 360.0f);
        if (software_ && size == static_cast<int>(std::lround(c.size.y)) && size >= kExactMin &&
            size <= kExactMax && (turn < 0.01f || turn > 359.99f) &&
            c.source == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) {
            // Blended over what is under it, the tint goes into the picture: SDL blends an
            // untinted copy several times faster. Light keeps its tint per draw.
            const bool tinted = c.blend == DrawBlend::Alpha;
            const SDL_Color colour = ColourOf(c.colour);
            const uint32_t tint =
                tinted ? ShapeRaster::Pack(colour.r, colour.g, colour.b, colour.a) : 0xffffffffu;
            if (SDL_Texture* exact = ExactTexture(c.shape, size, tint)) {
                DrawCommand whole = c;
                if (tinted) whole.colour = glm::vec4(1.0f);
                const auto half = static_cast<float>(size) * 0.5f;
                whole.centre = glm::floor(c.centre - half + 0.5f) + half;
                whole.size = glm::vec2(static_cast<float>(size));
                whole.angle = 0.0f;
                Queue(exact, c.blend, whole, {0.0f, 0.0f, 1.0f, 1.0f});
                return;
            }
        }
        texture = ShapeTexture(c.shape, std::max(c.size.x, c.size.y));
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    }
    if (!texture) return;
    // The cut in whole texels, as a copy would take it.
    const glm::vec2 texels(static_cast<float>(w), static_cast<float>(h));
    const glm::vec2 from = glm::round(glm::vec2(c.source.x, c.source.y) * texels);
    const glm::vec2 span = glm::max(
        glm::vec2(1.0f),
        glm::round((glm::vec2(c.source.z, c.source.w) - glm::vec2(c.source.x, c.source.y)) *
                   texels));
    Queue(texture, c.blend, c, glm::vec4(from / texels, (from + span) / texels));
}

void SdlRenderer::DrawBeam(const DrawCommand& c) {
    if (!beam_) return;
    Queue(beam_, c.blend, c, {0.0f, 0.0f, 1.0f, 1.0f});
}

// Most quads become four vertices and six indices in the batch. On a software renderer a turned
// quad is drawn at once instead, after a flush that keeps it above what came before.
void SdlRenderer::Queue(SDL_Texture* texture, DrawBlend blend, const DrawCommand& c, glm::vec4 uv) {
    if (texture != batchTexture_ || blend != batchBlend_) {
        Flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    const SDL_Color colour = ColourOf(c.colour);
    const glm::vec2 half = c.size * 0.5f;
    // Clockwise on screen, y down. An unturned quad keeps exact corners: the software
    // renderer draws an upright textured rectangle as a plain scaled copy.
    glm::vec2 ax(half.x, 0.0f), ay(0.0f, half.y);
    // Whole turns count as upright whatever their sign: 360, -360 and 720 all come to 0. Within a
    // hundredth of a degree of that, the quad is left unturned.
    const float turn = std::fmod(std::abs(c.angle), 360.0f);
    if (turn >= 0.01f && turn <= 359.99f && software_) {
        // The software renderer samples turned triangles nearest, which shows on soft beams;
        // its turned copy keeps them smooth. Screenshots look as they always did.
        Flush();
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        // A copy takes its source in texels, so the fractions are scaled back up: 0 to 1 across
        // the 8-wide beam becomes 0 and 8.
        const SDL_Rect source{static_cast<int>(std::lround(uv.x * static_cast<float>(w))),
                              static_cast<int>(std::lround(uv.y * static_cast<float>(h))),
                              static_cast<int>(std::lround((uv.z - uv.x) * static_cast<float>(w))),
                              static_cast<int>(std::lround((uv.w - uv.y) * static_cast<float>(h)))};
        Tint(texture, c);
        const SDL_FRect dest = RectAround(c.centre, c.size);
        SDL_RenderCopyExF(renderer_, texture, &source, &dest, static_cast<double>(c.angle), nullptr,
                          SDL_FLIP_NONE);
        ++batches_;
        return;
    }
    if (turn >= 0.01f && turn <= 359.99f) {
        const float r = glm::radians(c.angle);
        const float cs = std::cos(r), sn = std::sin(r);
        // The half axes turned clockwise, y down. At 90 degrees with half sizes (10, 4), ax is (0,
        // 10) and ay is (-4, 0), so the top left corner moves from (-10, -4) to (4, -10).
        ax = {half.x * cs, half.x * sn};
        ay = {-half.y * sn, half.y * cs};
    }
    const int base = static_cast<int>(batchVertices_.size());
    const glm::vec2 corners[4] = {c.centre - ax - ay, c.centre + ax - ay, c.centre + ax + ay,
                                  c.centre - ax + ay};
    const SDL_FPoint tex[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i)
        batchVertices_.push_back({{corners[i].x, corners[i].y}, colour, tex[i]});
    // Two triangles sharing the diagonal from the first corner to the third. Indices count from
    // the batch's start: the third quad has base 8 and adds 8, 9, 10, 8, 10, 11.
    for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + i);
}

// Does nothing on an empty batch, so callers may flush whenever order matters. A new texture or
// blend mode may be stored only after this has drawn the quads that use the old one.
void SdlRenderer::Flush() {
    if (batchIndices_.empty()) return;
    // The tint travels in the vertices; the texture itself stays untinted.
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
    SDL_SetTextureBlendMode(batchTexture_, BlendOf(batchBlend_));
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++batches_;
    batchVertices_.clear();
    batchIndices_.clear();
}

// Not batched: Execute has flushed before it gets here, so the fill lands above earlier shapes.
void SdlRenderer::DrawRect(const DrawCommand& c) {
    const SDL_Color colour = ColourOf(c.colour);
    SDL_SetRenderDrawBlendMode(renderer_, BlendOf(c.blend));
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    const SDL_FRect r = RectAround(c.centre, c.size);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::DrawNineSlice(const DrawCommand& c) {
    // The corner arcs of the rounded-square texture lie within a quarter of its width: those
    // quarters are drawn at the corner size, the rest stretched between them.
    const float cornerOut = std::min({c.corner * 1.43f, c.size.x * 0.5f, c.size.y * 0.5f});
    SDL_Texture* texture = ShapeTexture(BuiltinShapes::kRoundedSquare, cornerOut * 4.0f);
    if (!texture || cornerOut <= 0.5f) return DrawRect(c);
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    Tint(texture, c);
    // A texture 64 wide is cut at 0, 16, 48 and 64.
    const int in = w / 4;
    const int srcX[4] = {0, in, w - in, w};
    const int srcY[4] = {0, in, h - in, h};
    const SDL_FRect r = RectAround(c.centre, c.size);
    // Whole pixels, so the nine pieces meet without a seam.
    const float corner = std::round(cornerOut);
    const float x0 = std::round(r.x), x3 = std::round(r.x + r.w);
    const float y0 = std::round(r.y), y3 = std::round(r.y + r.h);
    const float dstX[4] = {x0, x0 + corner, x3 - corner, x3};
    const float dstY[4] = {y0, y0 + corner, y3 - corner, y3};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect s{srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                             srcY[row + 1] - srcY[row]};
            const SDL_FRect d{dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                              dstY[row + 1] - dstY[row]};
            // Rounding can leave the middle less than nothing: a box 41 wide has corners of 20.5,
            // rounded to 21, and a middle of -1.
            if (d.w <= 0.0f || d.h <= 0.0f || s.w <= 0 || s.h <= 0) continue;
            SDL_RenderCopyF(renderer_, texture, &s, &d);
        }
    }
}

// Draws the filled part of a turn as a triangle fan. The colour goes into the vertices, so the
// texture is reset to white first to keep an earlier tint from multiplying in.
void SdlRenderer::DrawRadial(const DrawCommand& c) {
    SDL_Texture* texture = c.texture ? SpriteTextureOf(c.texture)
                           : c.shape == BuiltinShapes::kSquare
                               ? white_
                               : ShapeTexture(c.shape, std::max(c.size.x, c.size.y));
    if (!texture) return;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, BlendOf(c.blend));
    const SDL_FRect r = RectAround(c.centre, c.size);
    const SDL_Color colour = ColourOf(c.colour);
    // A fan from the centre, starting at the top and sweeping the filled part of the turn.
    const int segments = std::max(2, static_cast<int>(std::ceil(64.0f * c.fill)));
    std::vector<SDL_Vertex>& v = vertices_;
    v.clear();
    v.push_back({{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, colour, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        const float turn = c.fill * static_cast<float>(i) / static_cast<float>(segments);
        const float a = turn * 6.2831853f * (c.counterClockwise ? -1.0f : 1.0f);
        // Out to the rectangle's edge, so a square image fills its corners too.
        float dx = std::sin(a), dy = -std::cos(a);
        // Scales the direction until its longer part is 0.5, the distance from centre to edge in
        // texture coordinates. At 45 degrees both parts are about 0.707 and become 0.5, the top
        // right corner. Sine and cosine are never both zero, so the division holds.
        const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
        dx *= k;
        dy *= k;
        const float u = 0.5f + dx, t = 0.5f + dy;
        v.push_back({{r.x + r.w * u, r.y + r.h * t}, colour, {u, t}});
    }
    std::vector<int>& indices = indices_;
    indices.clear();
    // Vertex 0 is the centre and the rim has one point more than there are segments, so i + 1 is
    // still valid on the last pass.
    for (int i = 1; i <= segments; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Draws the cached white label twice, first as a shadow and then in its colour, placed in the box
// by its alignment. The text pointer must not be null. The wrap width is rounded down so that
// lines do not outgrow the box.
void SdlRenderer::DrawText(const DrawCommand& c) {
    const SdlTextCache::Label label =
        text_.Get(*c.text, c.fontPixels, static_cast<int>(std::floor(c.size.x)));
    if (!label.texture) return;
    const glm::vec2 factor = AlignmentFactor(c.text->alignment());
    const SDL_FRect box = RectAround(c.centre, c.size);
    const auto w = static_cast<float>(label.width), h = static_cast<float>(label.height);
    // The factor shares out the spare room: a label 120 wide in a box of 200 starts 40 in at a
    // factor of 0.5. The vertical factor is flipped because y runs down the screen, so 1 means the
    // top. Whole pixels keep the glyphs sharp.
    const float x = std::round(box.x + (box.w - w) * factor.x);
    const float y = std::round(box.y + (box.h - h) * (1.0f - factor.y));
    // A soft shadow under the glyphs keeps labels legible over stars and glows.
    const float drop = std::max(1.0f, std::round(c.fontPixels * 0.05f));
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(label.texture, 0, 0, 0);
    // Tied to the label's own alpha, so the two fade together.
    SDL_SetTextureAlphaMod(label.texture, Byte(c.colour.a * 0.55f));
    const SDL_FRect shadow{x + drop * 0.5f, y + drop, w, h};
    SDL_RenderCopyF(renderer_, label.texture, nullptr, &shadow);
    SDL_SetTextureColorMod(label.texture, Byte(c.colour.r), Byte(c.colour.g), Byte(c.colour.b));
    SDL_SetTextureAlphaMod(label.texture, Byte(c.colour.a));
    const SDL_FRect dest{x, y, w, h};
    SDL_RenderCopyF(renderer_, label.texture, nullptr, &dest);
}
