// The heavy field in the browser: the same frames as RenderBench's BM_FrameAndDrawHeavyField
// (frame and draw on SDL's software renderer at 1080 x 1920, after 240 frames into the run) and
// as HeavyFieldBench's engine run (600 frames, no drawing), timed on the page's clock, so the
// WebAssembly build can be set against the native one on the same machine. Prints one line per
// figure and hands them to the page (window.heavyField). Run: node web/heavy-bench.cjs.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/HeavyField.h"

namespace {

constexpr uint64_t kSeed = 7;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kWarmFrames = 240;
constexpr int kDrawnFrames = 120;

EM_JS(void, heavy_field_report, (double engineMs, double drawnMs),
      { window.heavyField = {engineFrameMs : engineMs, frameAndDrawMs : drawnMs}; });

// Milliseconds a frame of the engine alone, the whole 600-frame run.
double EngineFrames() {
    heavy::Stats stats;
    EngineConfig config;
    config.seed = kSeed;
    Engine engine(std::move(config));
    engine.time().SetFixedDeltaTime(heavy::kStep);
    engine.scenes().Register(0, [&](Scene& s) { heavy::Build(s, stats); });
    engine.LoadFirstScene(0);
    const double start = emscripten_get_now();
    for (int i = 0; i < heavy::kFrames; ++i) engine.RunFrame(heavy::kFrame);
    return (emscripten_get_now() - start) / heavy::kFrames;
}

// Milliseconds a frame drawn, as the game draws it (the camera following the ball, the glow).
double DrawnFrames() {
    heavy::Stats stats;
    EngineConfig config;
    config.seed = kSeed;
    Engine engine(std::move(config));
    engine.screen().SetSize(kWidth, kHeight);
    engine.time().SetFixedDeltaTime(heavy::kStep);
    engine.scenes().Register(0, [&](Scene& s) { heavy::BuildViewed(s, stats, 0.5f); });
    engine.LoadFirstScene(0);
    for (int i = 0; i < kWarmFrames; ++i) engine.RunFrame(heavy::kFrame);
    SdlOffscreen surface(kWidth, kHeight);
    SdlRenderer renderer(surface.renderer());
    if (!surface.status() || !renderer.status()) {
        std::fprintf(stderr, "heavy field: %s%s\n", surface.status().error().c_str(),
                     renderer.status().error().c_str());
        return -1.0;
    }
    engine.SetRenderer(&renderer);
    const double start = emscripten_get_now();
    for (int i = 0; i < kDrawnFrames; ++i) {
        engine.RunFrame(heavy::kFrame);
        surface.Present();
    }
    const double ms = (emscripten_get_now() - start) / kDrawnFrames;
    engine.SetRenderer(nullptr);
    return ms;
}

}  // namespace

int main() {
    const double engineMs = EngineFrames();
    std::printf("heavy field: %.3f ms a frame, engine only (%d frames)\n", engineMs,
                heavy::kFrames);
    const double drawnMs = DrawnFrames();
    std::printf("heavy field: %.3f ms a frame, frame and draw at %d x %d (software)\n", drawnMs,
                kWidth, kHeight);
    heavy_field_report(engineMs, drawnMs);
    return 0;
}
