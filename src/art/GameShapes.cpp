/*
 * Fills the global shape library with the game's shapes and keeps the ids it hands out. The first
 * Get builds the single instance, and its constructor does all the registering; later calls return
 * the same object. Shapes are registered first, then the halos, which are tied to shape ids that
 * must already exist, and last the name table built from those ids.
 */
#include "art/GameShapes.h"

#include "art/DiamondShape.h"
#include "art/FlameShape.h"
#include "art/HeartShape.h"
#include "art/HexagonShape.h"
#include "art/LauncherShape.h"
#include "art/MissileShape.h"
#include "art/OrbShape.h"
#include "art/PullHintShape.h"
#include "art/RingShape.h"
#include "art/StarShape.h"
#include "art/TriangleRimShape.h"
#include "art/TriangleShape.h"
#include "art/VortexShape.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/render/ShapeRaster.h"

namespace {

/// Registers the halo of `shape`, painted from its outline, as a light of the library.
void Halo(ShapeLibrary& library, ShapeId shape, const char* name,
          float (*distance)(glm::vec2, float)) {
    // The painter captures the function pointer by value, so it stays usable whenever the library
    // calls it after this function has returned.
    const ShapeId halo =
        library.Register({name,
                          [distance](int size) {
                              return ShapeRaster::Halo(size, FrameComposer::kHaloScale, distance);
                          },
                          true});
    // The halo is a shape of its own, found through the shape it belongs to, so its id need not be
    // kept here.
    library.SetHalo(shape, halo);
}

}  // namespace

const GameShapes& GameShapes::Get() {
    // A function-local static is built once, on first use, so no shape is registered twice.
    static const GameShapes shapes;
    return shapes;
}

GameShapes::GameShapes() {
    ShapeLibrary& library = ShapeLibrary::Global();
    Triangle = library.Register(TriangleShape::Def());
    Diamond = library.Register(DiamondShape::Def());
    Hexagon = library.Register(HexagonShape::Def());
    Star = library.Register(StarShape::Def());
    Heart = library.Register(HeartShape::Def());
    Ring = library.Register(RingShape::Def());
    Missile = library.Register(MissileShape::Def());
    Vortex = library.Register(VortexShape::Def());
    PullHint = library.Register(PullHintShape::Def());
    Flame = library.Register(FlameShape::Def());
    Launcher = library.Register(LauncherShape::Def());
    TriangleRim = library.Register(TriangleRimShape::Def());
    Orb = library.Register(OrbShape::Def());
    // A soft round shadow, blended rather than added: it quiets what lies under a text.
    Shade = library.Register({"Shade",
                              [](int size) {
                                  // Distance to the unit circle: -1 at the centre, 0 at radius 1,
                                  // positive beyond. The margin is ignored, and the falloff has
                                  // its own scale of 1.8 instead of the halos' kHaloScale.
                                  return ShapeRaster::Halo(size, 1.8f, [](glm::vec2 p, float) {
                                      return glm::length(p) - 1.0f;
                                  });
                              },
                              false});
    // The ball's glow takes the outline of the shape it wears.
    Halo(library, BuiltinShapes::kSquare, "SquareHalo",
         [](glm::vec2 p, float) { return ShapeRaster::Box(p, glm::vec2(1.0f)); });
    // From here each halo uses its shape's own Distance, so a change to an outline changes the
    // glow with it.
    Halo(library, Triangle, "TriangleHalo", TriangleShape::Distance);
    Halo(library, Diamond, "DiamondHalo", DiamondShape::Distance);
    Halo(library, Hexagon, "HexagonHalo", HexagonShape::Distance);
    Halo(library, Star, "StarHalo", StarShape::Distance);
    Halo(library, Heart, "HeartHalo", HeartShape::Distance);
    Halo(library, Ring, "RingHalo", RingShape::Distance);
    // The names are views of string literals, which live as long as the program. The ids are
    // copied, so this must follow the registrations above.
    named_ = {{"Circle", BuiltinShapes::kCircle},
              {"Square", BuiltinShapes::kSquare},
              {"Triangle", Triangle},
              {"Diamond", Diamond},
              {"Hexagon", Hexagon},
              {"Star", Star},
              {"Heart", Heart},
              {"Ring", Ring},
              {"Glow", BuiltinShapes::kGlow},
              {"Missile", Missile},
              {"Orb", Orb}};
}
