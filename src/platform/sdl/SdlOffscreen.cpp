#include "platform/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

SdlOffscreen::SdlOffscreen(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        status_ = Failure{std::string("no offscreen surface: ") + SDL_GetError()};
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        status_ = Failure{std::string("no software renderer: ") + SDL_GetError()};
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

SdlOffscreen::~SdlOffscreen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlOffscreen::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

Status SdlOffscreen::SavePng(const std::string& path) const {
    if (!surface_) return status_;
    if (IMG_SavePNG(surface_, path.c_str()) != 0)
        return Failure{"cannot write " + path + ": " + IMG_GetError()};
    return {};
}

uint32_t SdlOffscreen::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t pixel = 0;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    return pixel;
}
