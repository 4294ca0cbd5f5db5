#include "platform/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/storage/FileWriter.h"

namespace {

// An SDL stream that appends what is written to a string: the picture is encoded whole in
// memory, so the file write can be checked to its last byte.
size_t AppendToString(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<std::string*>(stream->hidden.unknown.data1);
    bytes->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not bytes; a full count means success.
    return count;
}

Sint64 StreamSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}

// Written in order only: telling where it stands is all a seek can do.
Sint64 SeekStream(SDL_RWops* stream, Sint64 offset, int whence) {
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return StreamSize(stream);
    return SDL_SetError("the picture stream only appends");
}

size_t ReadNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }

int FreeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

SdlOffscreen::SdlOffscreen(int width, int height) : width_(width), height_(height) {
    // The layout SDL's software blitters have their fast tinted and blended paths for: into
    // byte-order RGBA every tinted copy takes SDL's slow generic blit, several times the cost.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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
    // The renderer draws into the surface, so it must go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlOffscreen::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

Status SdlOffscreen::SavePng(const std::string& path) const {
    if (!surface_) return status_;
    std::string png;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return Failure{"cannot write " + path + ": " + SDL_GetError()};
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = &StreamSize;
    stream->seek = &SeekStream;
    stream->read = &ReadNothing;
    stream->write = &AppendToString;
    stream->close = &FreeStream;
    stream->hidden.unknown.data1 = &png;
    // The 1 has SDL_image close the stream, which runs FreeStream; freeing it here as well would
    // be a double free.
    if (IMG_SavePNG_RW(surface_, stream, 1) != 0)
        return Failure{"cannot write " + path + ": " + IMG_GetError()};
    return FileWriter::Replace(path, png);
}

uint32_t SdlOffscreen::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t pixel = 0;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
}
