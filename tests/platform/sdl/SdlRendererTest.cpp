#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/BackdropRenderer.h"
#include "platform/render/GlowCompositor.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/render/ShapeRaster.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/BrowserBuild.h"
#include "support/DemoField.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace {

// Turns channel bytes into the 0 to 1 range of the engine's colours, so 255 becomes 1.
glm::vec4 Colour(uint32_t pixel) {
    uint8_t r, g, b, a;
    ShapeRaster::Unpack(pixel, r, g, b, a);
    return glm::vec4(r, g, b, a) / 255.0f;
}

}  // namespace

TEST(SdlRenderer, DrawsTheFieldTheHudAndTheSpaceBehindThemWithNoDisplay) {
    TestEngine t;
    t.Load([](Scene& s) { demo::Build(s); });
    t.Step(3);
    // The surface has the size of the engine's screen, so a projected screen point can be used
    // directly as a pixel position.
    SdlOffscreen surface(t.engine().screen().width(), t.engine().screen().height());
    ASSERT_TRUE(surface.status()) << surface.status().error();
    SdlRenderer renderer(surface.renderer());
    ASSERT_TRUE(renderer.status()) << renderer.status().error();
    renderer.Draw(t.scene());
    surface.Present();

    const Camera* camera = Camera::main();
    const int h = surface.height();
    auto at = [&](glm::vec2 world) {
        const glm::vec3 p = camera->WorldToScreenPoint({world, 0.0f});
        // The lowest screen row, y = 0, is the last surface row, h - 1.
        return Colour(surface.Pixel(static_cast<int>(p.x), h - 1 - static_cast<int>(p.y)));
    };
    // Each orb in its own saturated colour (the baked light dims it a little, never shifts it).
    for (int i : {0, 1, 2}) {
        const glm::vec4 want = demo::kOrbColours[i];
        const glm::vec4 got = at(demo::OrbPosition(i));
        // A channel of 1 is expected at 0.9 and passes from 0.74 upwards; alpha is not compared.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c] * 0.9f, 0.16f) << "orb " << i;
    }
    // The space between is dark, as the sky should be.
    const glm::vec4 sky = at({0.0f, 7.5f});
    EXPECT_LT(std::max({sky.r, sky.g, sky.b}), 0.25f);

    // The level label's glyphs: light pixels inside its rectangle.
    const RectTransform* label = t.scene().Find("LevelText")->GetComponent<RectTransform>();
    const UiRect r = label->screenRect();
    int light = 0;
    // Turned over, the rectangle's upper edge gives the smaller row, so the loop runs from max.y
    // to min.y.
    for (int y = static_cast<int>(h - r.max.y); y < static_cast<int>(h - r.min.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
            if (Colour(surface.Pixel(x, y)).g > 0.8f) ++light;
    EXPECT_GT(light, 100);

    // The enabled button is brighter than the disabled one beside it.
    auto centreOf = [&](const char* name) {
        const glm::vec2 c =
            t.scene().Find(name)->GetComponent<RectTransform>()->screenRect().center();
        return Colour(surface.Pixel(static_cast<int>(c.x) - 60, h - 1 - static_cast<int>(c.y)));
    };
    EXPECT_GT(centreOf("ContinueButton").b, centreOf("StoreButton").b + 0.2f);

    TempDir dir;
    const std::string png = dir / "frame.png";
    const Status saved = surface.SavePng(png);
    ASSERT_TRUE(saved) << saved.error();
    // Reading the file back proves that it is a real image of the right size. The loaded surface
    // belongs to the caller and is freed below.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, surface.width());
    EXPECT_EQ(loaded->h, surface.height());
    SDL_FreeSurface(loaded);
}

TEST(SdlRenderer, AMissingFontNamesThePackageToInstall) {
    SdlOffscreen surface(64, 64);
    SdlRenderer renderer(surface.renderer(), "/nonexistent/DejaVuSans.ttf");
    // A renderer that could not find its font is still constructed and reports the reason through
    // status(), so callers check that before drawing.
    EXPECT_FALSE(renderer.status());
    EXPECT_EQ(renderer.status().error(),
              "font not found: /nonexistent/DejaVuSans.ttf (install fonts-dejavu-core)");
}

TEST(SdlRenderer, APausedFrameIsDimmedAndSaysPaused) {
    TestEngine t;
    t.Load([](Scene& s) { demo::Build(s, {.ui = false}); });
    t.Step();
    SdlOffscreen surface(270, 480);
    SdlRenderer renderer(surface.renderer());
    ASSERT_TRUE(renderer.status()) << renderer.status().error();
    // The camera projects to the engine's screen size, so this has to match the surface before
    // Draw and before the orb's position is worked out.
    t.engine().screen().SetSize(270, 480);
    renderer.Draw(t.scene());
    surface.Present();
    const Camera* camera = Camera::main();
    const glm::vec3 orb = camera->WorldToScreenPoint({demo::OrbPosition(1), 0.0f});
    const int ox = static_cast<int>(orb.x), oy = 479 - static_cast<int>(orb.y);
    const float before = Colour(surface.Pixel(ox, oy)).g;
    // The veil goes over the frame already drawn, with no new Draw, so the same pixel can be
    // compared before and after.
    renderer.DrawPausedVeil();
    surface.Present();
    EXPECT_LT(Colour(surface.Pixel(ox, oy)).g, before * 0.6f);
    int light = 0;
    // A band around the centre (135, 240) of the 270 x 480 surface, 150 pixels wide and 40 high.
    for (int y = 220; y < 260; ++y)
        for (int x = 60; x < 210; ++x)
            if (Colour(surface.Pixel(x, y)).r > 0.7f) ++light;
    EXPECT_GT(light, 80) << "the word Paused across the middle";
}

namespace {

// A backdrop of one flat colour that counts its paintings.
class FlatBackdrop : public BackdropRenderer {
  public:
    explicit FlatBackdrop(int* paints) : paints_(paints) {}
    glm::u8vec3 colour{10, 20, 30};

    SpriteTexture Paint(int width, int height) const override {
        // Paint is const, but the counter belongs to the test and is reached through a pointer, so
        // it can still be raised.
        ++*paints_;
        SpriteTexture t;
        t.width = width;
        t.height = height;
        t.pixels.assign(static_cast<size_t>(width * height),
                        ShapeRaster::Pack(colour.r, colour.g, colour.b, 255));
        return t;
    }
    // The renderer paints again when this key changes, so it must cover whatever alters the look.
    // Each channel has a byte of its own: {10, 20, 30} gives 10 * 65536 + 20 * 256 + 30 = 660510,
    // and no two colours share a key.
    uint64_t paintKey() const override {
        return (uint64_t{colour.r} << 16) | (uint64_t{colour.g} << 8) | colour.b;
    }

  private:
    int* paints_;
};

}  // namespace

TEST(SdlRenderer, ARegisteredShapeIsDrawnByItsIdAndABackdropIsPaintedOncePerLook) {
    // The left half of the box: a shape no engine code knows.
    const ShapeId half = ShapeLibrary::Global().Register(
        {"TestLeftHalf", [](int size) {
             return ShapeRaster::Paint(size, [](glm::vec2 p, float pixel) {
                 // p.x serves as the signed distance to the vertical middle line: negative on the
                 // left, which counts as inside. The second value is the same for the whole shape.
                 return ShapeRaster::Sample{ShapeRaster::Edge(p.x, pixel), 1.0f};
             });
         }});
    // The null painter must not replace the working one, or the shape could no longer be drawn.
    EXPECT_EQ(ShapeLibrary::Global().Register({"TestLeftHalf", nullptr}), half)
        << "a name registered again keeps its first shape";

    // Declared before the engine, so the counter outlives the backdrop that holds its address.
    int paints = 0;
    FlatBackdrop* sky = nullptr;
    TestEngine t;
    t.engine().screen().SetSize(200, 200);
    t.Load([&](Scene& s) {
        GameObject& eye = s.CreateObject("Main Camera");
        // The view is 10 units high, 5 to each side of the centre. On 200 pixels that makes 20 per
        // unit, so a 4 unit square reaches 40 pixels either way from pixel 100.
        eye.AddComponent<Camera>(5.0f);
        sky = &eye.AddComponent<FlatBackdrop>(&paints);
        s.CreateObject("Half").AddComponent<SpriteRenderer>(
            SpriteDef{.sprite = {half, nullptr}, .color = {1, 0, 0, 1}, .size = glm::vec2(4.0f)});
    });
    t.Step();
    SdlOffscreen surface(200, 200);
    SdlRenderer renderer(surface.renderer());
    ASSERT_TRUE(renderer.status()) << renderer.status().error();
    renderer.Draw(t.scene());
    // A second draw with the same key must reuse the first painting.
    renderer.Draw(t.scene());
    surface.Present();
    EXPECT_EQ(paints, 1);
    // The square of 4 units spans pixels 60 to 140: red on its left, the sky on its right.
    EXPECT_GT(Colour(surface.Pixel(80, 100)).r, 0.9f);
    EXPECT_NEAR(Colour(surface.Pixel(120, 100)).b, 30.0f / 255.0f, 1e-3f);

    // The new colour changes paintKey, so the next draw has to paint once more.
    sky->colour = {40, 50, 60};
    renderer.Draw(t.scene());
    surface.Present();
    EXPECT_EQ(paints, 2);
    EXPECT_NEAR(Colour(surface.Pixel(120, 100)).b, 60.0f / 255.0f, 1e-3f);

    // Without a backdrop the frame is cleared to black, not left as it was.
    sky->SetEnabled(false);
    renderer.Draw(t.scene());
    surface.Present();
    EXPECT_EQ(Colour(surface.Pixel(120, 100)), glm::vec4(0, 0, 0, 1));
}

TEST(SdlRenderer, QuadsThatShareATextureAndBlendDrawInOneCallInTheirOrder) {
    SdlOffscreen surface(64, 64);
    ASSERT_TRUE(surface.status()) << surface.status().error();
    SdlRenderer renderer(surface.renderer());
    auto quad = [](glm::vec2 at, glm::vec4 colour, DrawBlend blend = DrawBlend::Alpha,
                   float angle = 0.0f) {
        DrawCommand c;
        c.shape = BuiltinShapes::kSquare;
        c.centre = at;
        // Not square: the software renderer keeps square shapes at their own sizes, each its
        // own texture, and stretches the rest from one.
        c.size = {16, 14};
        c.colour = colour;
        c.blend = blend;
        c.angle = angle;
        return c;
    };
    DrawCommand rect;
    rect.kind = DrawKind::Rect;
    rect.centre = {56, 56};
    rect.size = {8, 8};
    rect.colour = {0, 0, 1, 1};
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, dim{0.2f, 0.2f, 0.2f, 1};
    // Red then green on the same spot: green shows. Then a dim additive pair, a rectangle,
    // and one more alpha quad over the rectangle.
    renderer.Execute({quad({16, 16}, red), quad({16, 16}, green), quad({40, 16}, red),
                      quad({16, 40}, dim, DrawBlend::Additive),
                      quad({16, 40}, dim, DrawBlend::Additive), rect, quad({56, 56}, green)});
    surface.Present();
    EXPECT_EQ(renderer.batches(), 3);
    const glm::vec4 top = Colour(surface.Pixel(16, 16));
    EXPECT_GT(top.g, 0.9f);
    EXPECT_LT(top.r, 0.1f);
    EXPECT_GT(Colour(surface.Pixel(40, 16)).r, 0.9f);
    EXPECT_NEAR(Colour(surface.Pixel(16, 40)).r, 0.4f, 0.05f);  // the two lights add up
    EXPECT_GT(Colour(surface.Pixel(56, 56)).g, 0.9f);           // drawn after the rectangle
    EXPECT_LT(Colour(surface.Pixel(56, 56)).b, 0.1f);
}

TEST(SdlRenderer, TheGlowAddedInMemoryMatchesSdlsOwnCopyOfTheLayerPixelForPixel) {
    // Its canvas draws through WebGL, where SDL adds the glow itself; the SDL it links is
    // another release, whose software stretch rounds its own way.
    SKIP_IN_BROWSER_BUILD("adds its glow through WebGL");
    // A quarter-size layer (the wide path) and one that does not divide the screen.
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(541, 963)}) {
        TestEngine t;
        t.engine().screen().SetSize(size.x, size.y);
        t.Load([](Scene& s) { demo::Build(s); });
        t.Step(3);
        SdlOffscreen bySdl(size.x, size.y), inMemory(size.x, size.y);
        ASSERT_TRUE(bySdl.status() && inMemory.status());
        SdlRenderer sdlCopy(bySdl.renderer());
        SdlRenderer ours(inMemory.renderer());
        ours.SetFrameSurface(inMemory.surface());
        const std::vector<DrawCommand> commands =
            ours.composer().Compose(FrameComposer::CurrentView());
        ASSERT_TRUE(std::any_of(commands.begin(), commands.end(),
                                [](const DrawCommand& c) { return c.glowLayer; }));
        sdlCopy.Execute(commands);
        ours.Execute(commands);
        bySdl.Present();
        inMemory.Present();
        int differ = 0, lit = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                differ += bySdl.Pixel(x, y) != inMemory.Pixel(x, y);
                lit += (bySdl.Pixel(x, y) & 0xffffffu) != 0;
            }
        EXPECT_EQ(differ, 0) << size.x << "x" << size.y;
        EXPECT_GT(lit, size.x * size.y / 20) << "the frame shows something";
    }
}

TEST(SdlRenderer, TheGlowCompositorStretchesAsSdlDoesAtEveryEdgeAndSaturates) {
    // Its canvas draws through WebGL, where SDL adds the glow itself; the SDL it links is
    // another release, whose software stretch rounds its own way.
    SKIP_IN_BROWSER_BUILD("adds its glow through WebGL");
    struct Case {
        const char* what;
        int layerW, layerH, frameW, frameH;
    };
    const Case cases[] = {{"a quarter of the frame", 9, 7, 36, 28},
                          {"sizes that do not divide", 7, 5, 30, 17},
                          {"one texel wide", 1, 3, 4, 12}};
    for (const Case& c : cases) {
        // Single bright texels at the corners, an edge and the middle, over a dark layer: the
        // faint rims of their stretch are where a pixel left out would show.
        SDL_Surface* layer =
            SDL_CreateRGBSurfaceWithFormat(0, c.layerW, c.layerH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, c.frameW, c.frameH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(layer && stretched);
        SDL_FillRect(layer, nullptr, SDL_MapRGBA(layer->format, 0, 0, 0, 255));
        const glm::ivec2 lit[] = {
            {0, 0}, {c.layerW - 1, c.layerH - 1}, {c.layerW / 2, 0}, {c.layerW / 2, c.layerH / 2}};
        for (const glm::ivec2 at : lit) {
            const SDL_Rect texel{at.x, at.y, 1, 1};
            SDL_FillRect(layer, &texel, SDL_MapRGBA(layer->format, 255, 200, 9, 255));
        }
        ASSERT_EQ(SDL_SoftStretchLinear(layer, nullptr, stretched, nullptr), 0) << SDL_GetError();
        // A frame with some light of its own, some of it near full.
        std::vector<uint8_t> frame(static_cast<size_t>(c.frameW * c.frameH * 4));
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i * 37) % 256);
        std::vector<uint8_t> want = frame;
        const auto* add = static_cast<const uint8_t*>(stretched->pixels);
        for (int y = 0; y < c.frameH; ++y)
            for (int x = 0; x < c.frameW * 4; ++x) {
                if (x % 4 == 3) continue;  // alpha stays the frame's
                uint8_t& w = want[static_cast<size_t>(y * c.frameW * 4 + x)];
                w = static_cast<uint8_t>(std::min(255, w + add[y * stretched->pitch + x]));
            }
        std::vector<uint8_t> layerCopy(static_cast<size_t>(c.layerW * c.layerH * 4));
        for (int y = 0; y < c.layerH; ++y)
            std::memcpy(&layerCopy[static_cast<size_t>(y * c.layerW * 4)],
                        static_cast<const uint8_t*>(layer->pixels) + y * layer->pitch,
                        static_cast<size_t>(c.layerW * 4));
        GlowCompositor compositor;
        compositor.Add(PixelRows{layerCopy.data(), c.layerW, c.layerH, c.layerW * 4},
                       PixelRows{frame.data(), c.frameW, c.frameH, c.frameW * 4},
                       layer->format->Amask);
        int differ = 0;
        for (size_t i = 0; i < frame.size(); ++i) differ += frame[i] != want[i];
        EXPECT_EQ(differ, 0) << c.what;
        SDL_FreeSurface(layer);
        SDL_FreeSurface(stretched);
    }
}

TEST(SdlRenderer, AShapeKeptAtItsOwnSizeOnTheSoftwareRendererSitsAndTintsAsTheStretchedOne) {
    // The centre and the radius of the lit disc, and its colour at the centre.
    struct Disc {
        glm::vec2 centre{0.0f};
        float radius = 0.0f;
        glm::vec4 middle{0.0f};
    };
    auto draw = [](const std::vector<DrawCommand>& frame, int frames, glm::vec2 centre) {
        const float lit = 0.5f * frame.front().colour.a;
        SdlOffscreen surface(160, 160);
        SdlRenderer renderer(surface.renderer());
        // Each frame on black.
        DrawCommand clear;
        clear.kind = DrawKind::Backdrop;
        clear.centre = glm::vec2(80.0f);
        clear.size = glm::vec2(160.0f);
        std::vector<DrawCommand> cleared{clear};
        cleared.insert(cleared.end(), frame.begin(), frame.end());
        for (int i = 0; i < frames; ++i) renderer.Execute(cleared);
        surface.Present();
        Disc d;
        glm::vec2 sum(0.0f);
        int count = 0;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (Colour(surface.Pixel(x, y)).g < lit) continue;
                sum += glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                ++count;
            }
        }
        if (count > 0) d.centre = sum / static_cast<float>(count);
        d.radius = std::sqrt(static_cast<float>(count) / 3.14159265f);
        d.middle = Colour(surface.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)));
        return d;
    };
    struct Case {
        const char* what;
        glm::vec2 centre;
        float size;
        float alpha = 1.0f;
    };
    for (const Case& c : {Case{"on whole pixels", {80.0f, 80.0f}, 64.0f},
                          Case{"between pixels", {70.3f, 90.7f}, 51.0f},
                          Case{"an odd size off centre", {55.6f, 60.2f}, 37.4f},
                          Case{"cut by the frame's edge", {150.0f, 20.0f}, 60.0f},
                          Case{"half see-through", {80.0f, 80.0f}, 48.0f, 0.5f}}) {
        DrawCommand disc;
        disc.shape = BuiltinShapes::kCircle;
        disc.centre = c.centre;
        disc.size = glm::vec2(c.size);
        disc.colour = {0.2f, 1.0f, 0.4f, c.alpha};
        // The first frame paints the shape at its size; turned a little, SDL stretches it.
        const Disc kept = draw({disc}, 3, c.centre);
        DrawCommand turned = disc;
        turned.angle = 0.5f;
        const Disc stretched = draw({turned}, 1, c.centre);
        EXPECT_NEAR(kept.radius, stretched.radius, 1.0f) << c.what;
        // Where it was asked for, to the whole pixel it is snapped to (a disc cut by the edge
        // keeps only its inner side).
        if (c.centre.x + 0.5f * c.size < 160.0f) {
            EXPECT_NEAR(kept.centre.x, c.centre.x, 0.75f) << c.what;
            EXPECT_NEAR(kept.centre.y, c.centre.y, 0.75f) << c.what;
        } else {
            EXPECT_NEAR(kept.centre.x, stretched.centre.x, 1.5f) << c.what;
        }
        // Tinted and blended over the black frame.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(kept.middle[k], disc.colour[k] * 0.9f * c.alpha, 0.12f * c.alpha) << c.what;
    }
    // A shape whose size changes every quad (a zoom, a bloom) is painted at only a few of them
    // a frame; the rest is stretched, and nothing is left out.
    std::vector<DrawCommand> sizes;
    for (int i = 0; i < 12; ++i) {
        DrawCommand d;
        d.shape = BuiltinShapes::kCircle;
        d.centre = {20.0f + 40.0f * static_cast<float>(i % 4),
                    25.0f + 50.0f * static_cast<float>(i / 4)};
        d.size = glm::vec2(20.0f + static_cast<float>(i));
        d.colour = {0.0f, 1.0f, 0.0f, 1.0f};
        sizes.push_back(d);
    }
    SdlOffscreen surface(160, 160);
    SdlRenderer renderer(surface.renderer());
    renderer.Execute(sizes);
    surface.Present();
    for (const DrawCommand& d : sizes)
        EXPECT_GT(
            Colour(surface.Pixel(static_cast<int>(d.centre.x), static_cast<int>(d.centre.y))).g,
            0.8f)
            << "the disc of " << d.size.x << " pixels";
}
