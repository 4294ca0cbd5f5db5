// The SDL backend of the renderer: executes the frame composer's commands on an SDL_Renderer,
// a window's (accelerated, vsync) or a software one on a surface (screenshots, benchmarks, no
// display needed). Shapes come from the shape library, painted into textures kept at a few
// sizes and tinted per draw; text from the label cache.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/GlowCompositor.h"
#include "platform/render/ShapeRaster.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/ui/Text.h"

// Declared only, so that code drawing through this renderer need not see SDL.
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

class SdlRenderer : public FrameRenderer {
  public:
    /// Draws into `renderer` (not owned; it outlives this). status() fails when the font is
    /// missing, naming the package to install.
    explicit SdlRenderer(SDL_Renderer* renderer, std::string fontPath = SdlTextCache::kDefaultFont);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    const Status& status() const { return text_.status(); }

    /// Composes the engine's current view and draws it. Does not present.
    void Draw(Scene& scene) override;
    /// Draws commands made elsewhere (tests, benchmarks).
    void Execute(const std::vector<DrawCommand>& commands);
    /// Over a frozen frame: dims it and says "Paused", so a player back from elsewhere sees
    /// why nothing moves.
    void DrawPausedVeil();
    /// The whole screen dark with `lines` of text over it, one under another: for a game that
    /// cannot start and must say why where the player looks.
    void DrawNotice(const std::vector<std::string>& lines);

    /// The glow's cheapest form, for graphics that cannot fill the screen twice a frame: the
    /// halos drawn straight into the frame at full resolution instead of into a layer of their
    /// own that is then added over the whole screen.
    void SetDirectGlow(bool direct) { directGlow_ = direct; }
    bool directGlow() const { return directGlow_; }

    /// The surface a software renderer draws into, when it was made on one (an offscreen
    /// frame): the glow layer is then added to it by our own code, over its lit rows only. A
    /// software renderer on a window finds its window's surface by itself.
    void SetFrameSurface(SDL_Surface* surface) { frameSurface_ = surface; }

    FrameComposer& composer() { return composer_; }
    /// Frames drawn so far.
    uint64_t frames() const { return frames_; }
    /// Draw calls the last frame made for its shapes and beams: one per run of quads that
    /// share a texture and a blend mode (for tests and the benchmark).
    int batches() const { return lastBatches_; }

  private:
    SDL_Texture* ShapeTexture(ShapeId shape, float pixels);
    SDL_Texture* SpriteTextureOf(const std::shared_ptr<const SpriteTexture>& texture);
    /// `shape` painted exactly `size` pixels wide and tinted by `tint` (red, green, blue,
    /// alpha bytes from the low byte up; white for none), for the software renderer, which
    /// copies a picture at its own size many times faster than it stretches one, and blends an
    /// untinted one faster still. nullptr when no such texture is kept and this frame may make
    /// no more (the stretched, tinted-per-draw one serves then).
    SDL_Texture* ExactTexture(ShapeId shape, int size, uint32_t tint);
    /// Drops the exact textures that no frame drew for a while.
    void DropStaleExact();
    SDL_Texture* Upload(const SpriteTexture& texture);
    /// The layout textures and the glow layer are made in (an SDL_PixelFormatEnum).
    uint32_t TextureFormat() const;
    /// The glow pass draws at 1/kGlowDivisor of the resolution into its own target.
    static constexpr int kGlowDivisor = 4;
    bool BeginGlow();
    void EndGlow();
    /// The surface the frame is drawn into when the glow can be added to it in memory.
    SDL_Surface* GlowFrameSurface() const;
    /// Adds the glow target to the frame in memory; false when it could not.
    bool AddGlowInMemory(SDL_Surface* frame);
    void Tint(SDL_Texture* texture, const DrawCommand& c);
    /// Adds a quad to the batch: `uv` is u0, v0, u1, v1; `angle` degrees clockwise. A quad
    /// with another texture or blend mode draws the batch first.
    void Queue(SDL_Texture* texture, DrawBlend blend, const DrawCommand& c, glm::vec4 uv);
    /// Draws the batched quads in one call.
    void Flush();
    void DrawBackdrop(const DrawCommand& c);
    void DrawShape(const DrawCommand& c);
    void DrawBeam(const DrawCommand& c);
    void DrawRect(const DrawCommand& c);
    void DrawNineSlice(const DrawCommand& c);
    void DrawRadial(const DrawCommand& c);
    void DrawText(const DrawCommand& c);

    SDL_Renderer* renderer_;
    FrameComposer composer_;
    SdlTextCache text_;
    static constexpr size_t kLevels = std::size(ShapeRaster::kLevels);
    // By shape id, then by kept size; grows when a shape registered later is first drawn.
    std::vector<std::array<SDL_Texture*, kLevels>> shapes_;
    SDL_Texture* beam_ = nullptr;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* backdrop_ = nullptr;
    SDL_Texture* glowTarget_ = nullptr;
    SDL_Surface* frameSurface_ = nullptr;
    GlowCompositor compositor_;
    std::vector<uint8_t> glowPixels_;
    // Pixels on their way to a texture of another layout than a SpriteTexture's.
    std::vector<uint32_t> converted_;
    glm::ivec2 glowSize_{0};
    float glowScale_ = 1.0f;
    glm::ivec2 backdropSize_{0};
    uint64_t backdropKey_ = 0;
    struct Uploaded {
        std::weak_ptr<const SpriteTexture> owner;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const SpriteTexture*, Uploaded> uploaded_;
    // Shapes at the sizes the frames keep drawing them at (an orb, its halo, a veil): few, so
    // a search of the list costs less than a map's hashing.
    struct Exact {
        uint16_t shape = 0;
        int size = 0;
        uint32_t tint = 0;
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    // The untinted pictures the tinted ones are made from.
    struct Painted {
        uint16_t shape = 0;
        int size = 0;
        SpriteTexture picture;
        uint64_t lastUsed = 0;
    };
    static constexpr size_t kExactKept = 48;
    static constexpr int kExactPaintsPerFrame = 2;
    static constexpr int kExactMin = 12;
    static constexpr int kExactMax = 400;
    std::vector<Exact> exact_;
    std::vector<Painted> painted_;
    SpriteTexture tinted_;
    size_t lastExact_ = 0;
    int exactPainted_ = 0;
    // Reused by every radial fill.
    // A label of the renderer's own, on no object: only the text cache reads it.
    Text pausedLabel_{TextDef{.text = "Paused"}};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // The batch of quads waiting to be drawn, in order, all with one texture and blend mode.
    SDL_Texture* batchTexture_ = nullptr;
    DrawBlend batchBlend_ = DrawBlend::Alpha;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    int batches_ = 0;
    int lastBatches_ = 0;
    bool software_ = false;
    bool directGlow_ = false;
    uint64_t frames_ = 0;
};
