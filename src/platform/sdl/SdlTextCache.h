// Text labels rasterised by SDL2_ttf with DejaVu Sans: one white texture per label, made again
// only when its string (Text::version), its pixel size or its wrap width changes, and tinted at
// draw time, so a fading or recoloured label costs nothing. Labels not drawn for a while are
// let go.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Status.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;
class Text;

class SdlTextCache {
  public:
    /// Where fonts-dejavu-core puts DejaVu Sans.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// The Debian package that ships it, named in the error when it is missing.
    static constexpr const char* kFontPackage = "fonts-dejavu-core";

    /// Opens SDL2_ttf and checks that `fontPath` opens as a font; status() says whether it did,
    /// or why not (naming the package to install).
    SdlTextCache(SDL_Renderer* renderer, std::string fontPath = kDefaultFont);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    const Status& status() const { return status_; }

    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    /// The label's texture at `pixels` line height, wrapped at `wrapWidth` pixels (its
    /// alignment sets how wrapped lines sit). Null texture for an empty string or a failure.
    Label Get(const Text& text, float pixels, int wrapWidth);
    /// Once a frame, after drawing: forgets labels unused for a few seconds of frames.
    void EndFrame();
    size_t size() const { return labels_.size(); }

  private:
    struct Entry {
        uint32_t version = 0;
        int size = 0;
        int wrap = 0;
        int alignment = 0;
        uint64_t lastUsed = 0;
        Label label;
    };
    _TTF_Font* Font(int size);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    Status status_ = Failure{"the font is not open yet"};
    bool ttfInit_ = false;
    struct OpenFont {
        _TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    // By point size; a label scaled by a tween passes through many sizes, so sizes not used
    // for a while are closed again.
    std::map<int, OpenFont> fonts_;
    std::unordered_map<uint64_t, Entry> labels_;
    uint64_t frame_ = 0;
};
