// Taken into each of Box2D's own sources before anything else (-include): Box2D turns every
// body's angle into a rotation with sinf and cosf at each step, and those part in the last bit
// between the native C library and the browser's, so a run recorded in one build would drift in
// the other. The library's maths is routed to the game's StableMath instead. <math.h> and
// <cmath> come first, so the names are taken over only where Box2D calls them.
#pragma once

#include <math.h>

#include <cmath>

#include "platform/core/StableMath.h"

#define sinf(x) StableMath::Sin(x)
#define cosf(x) StableMath::Cos(x)
#define atan2f(y, x) StableMath::Atan2((y), (x))
#define expf(x) StableMath::Exp(x)
