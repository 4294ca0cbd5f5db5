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
#include "platform/render/ShapeLibrary.h"

const GameShapes& GameShapes::Get() {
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
