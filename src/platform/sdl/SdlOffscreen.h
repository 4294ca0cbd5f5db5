// A surface in memory with SDL's software renderer on it: frames drawn with no display at all
// (screenshots, CI, benchmarks), saved as PNG through SDL2_image.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Status.h"

struct SDL_Renderer;
struct SDL_Surface;

class SdlOffscreen {
  public:
    /// A `width` x `height` 32-bit surface and its renderer; status() says whether both exist.
    SdlOffscreen(int width, int height);
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    const Status& status() const { return status_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// The surface the renderer draws into (for a renderer that adds to it in memory).
    SDL_Surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Finishes the frame drawn so far (the software renderer's present).
    void Present();
    /// Writes the surface as a PNG, whole or not at all (see FileWriter::Replace); fails,
    /// saying why, when it cannot.
    Status SavePng(const std::string& path) const;
    /// The pixel at (x, y), origin top left, as red, green, blue, alpha bytes in memory order.
    uint32_t Pixel(int x, int y) const;

  private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Status status_;
};
