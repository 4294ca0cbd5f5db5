// Drawing frames with the software renderer on an offscreen 1080 x 1920 surface: the heavy
// field (220 orbs, bursts of cubes, the glow pass) and the demo field (every kind of shape, the
// HUD's text and bars). The composer's share is measured apart from the rasterising.
// `--png=DIR` also writes the frames measured, as heavy.png and demo.png, to look at;
// `--phone` draws at 540 x 960, the size of a screenshot, instead. `--opengl` draws into a window
// through SDL's OpenGL renderer instead of the software one (under Xvfb on a machine with no
// display: `xvfb-run -s "-screen 0 1200x2000x24" RenderBench --opengl`), without vsync; each
// frame ends with the window's present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "art/SpaceBackdrop.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "support/DemoField.h"
#include "support/HeavyField.h"

namespace {

int g_width = 1080;
int g_height = 1920;
std::string g_pngDir;
bool g_opengl = false;

struct Session {
    heavy::Stats stats;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlOffscreen> surface;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;

    explicit Session(bool heavyField, float glow = 0.5f) {
        EngineConfig config;
        config.seed = 7;
        engine = std::make_unique<Engine>(std::move(config));
        engine->screen().SetSize(g_width, g_height);
        if (heavyField) {
            engine->time().SetFixedDeltaTime(heavy::kStep);
            engine->scenes().Register(0, [this, glow](Scene& s) {
                heavy::BuildViewed(s, stats, glow);
                s.CreateObject("Backdrop").AddComponent<SpaceBackdrop>(demo::kBackground);
            });
        } else {
            engine->scenes().Register(0, [](Scene& s) { demo::Build(s); });
        }
        engine->LoadFirstScene(0);
        // Into the run: the ball among the orbs, bursts in flight.
        for (int i = 0; i < (heavyField ? 240 : 30); ++i) engine->RunFrame(heavy::kFrame);
        if (g_opengl) {
            Expected<std::unique_ptr<SdlWindow>> opened = SdlWindow::Open(WindowDef{
                .title = "RenderBench", .width = g_width, .height = g_height, .vsync = false});
            if (!opened || (*opened)->rendererName() != "opengl") {
                std::fprintf(stderr, "RenderBench: no OpenGL renderer: %s\n",
                             opened ? (*opened)->rendererName().c_str() : opened.error().c_str());
                std::exit(1);
            }
            window = std::move(*opened);
            renderer = std::make_unique<SdlRenderer>(window->renderer());
        } else {
            surface = std::make_unique<SdlOffscreen>(g_width, g_height);
            renderer = std::make_unique<SdlRenderer>(surface->renderer());
            renderer->SetFrameSurface(surface->surface());
        }
        if ((surface && !surface->status()) || !renderer->status()) {
            std::fprintf(stderr, "RenderBench: %s%s\n",
                         surface ? surface->status().error().c_str() : "",
                         renderer->status().error().c_str());
            std::exit(1);
        }
    }

    void Present() {
        if (window)
            window->Present();
        else
            surface->Present();
    }

    void Save(const char* name) {
        if (g_pngDir.empty() || !surface) return;
        const std::string path = g_pngDir + "/" + name;
        if (const Status saved = surface->SavePng(path); !saved)
            std::fprintf(stderr, "RenderBench: %s\n", saved.error().c_str());
    }
};

// One frame an iteration, after 30 untimed (the backdrop's picture is painted once per screen
// size, and the software renderer makes the shapes it keeps at their sizes a few a frame): the
// median and the 99th percentile frame beside the mean.
void TimeDraws(benchmark::State& state, Session& s) {
    for (int i = 0; i < 30; ++i) {
        s.renderer->Draw(s.engine->scene());
        s.Present();
    }
    std::vector<double> ms;
    ms.reserve(1 << 14);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.renderer->Draw(s.engine->scene());
        s.Present();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50Ms"] = ms[ms.size() / 2];
    state.counters["p99Ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_ComposeHeavyField(benchmark::State& state) {
    Session s(true);
    FrameComposer composer;
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.Compose(FrameComposer::CurrentView()).size());
    state.counters["commands"] = static_cast<double>(composer.commands().size());
    state.counters["culled"] = composer.culled();
}

void BM_DrawHeavyField(benchmark::State& state) {
    Session s(true);
    TimeDraws(state, s);
    state.counters["commands"] = static_cast<double>(s.renderer->composer().commands().size());
    state.counters["batches"] = s.renderer->batches();
    s.Save("heavy.png");
}

// The low-end setting's weight is small but not zero; with none the halos are skipped.
void BM_DrawHeavyFieldNoGlow(benchmark::State& state) {
    Session s(true, 0.0f);
    TimeDraws(state, s);
}

// The low-end setting: the glow at 0.1, with no veils and fewer stars.
void BM_DrawHeavyFieldLow(benchmark::State& state) {
    Session s(true, 0.1f);
    TimeDraws(state, s);
}

void BM_FrameAndDrawHeavyField(benchmark::State& state) {
    Session s(true);
    s.engine->SetRenderer(s.renderer.get());
    for (auto _ : state) {
        s.engine->RunFrame(heavy::kFrame);
        s.Present();
    }
}

void BM_DrawDemoField(benchmark::State& state) {
    Session s(false);
    TimeDraws(state, s);
    state.counters["commands"] = static_cast<double>(s.renderer->composer().commands().size());
    s.Save("demo.png");
}

BENCHMARK(BM_ComposeHeavyField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawHeavyField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHeavyFieldNoGlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHeavyFieldLow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAndDrawHeavyField)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Size(120, 1));
BENCHMARK(BM_DrawDemoField)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            g_pngDir = argv[i] + 6;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            --i;
        } else if (std::strcmp(argv[i], "--opengl") == 0) {
            g_opengl = true;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            --i;
        } else if (std::strcmp(argv[i], "--phone") == 0) {
            g_width = 540;
            g_height = 960;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
