// Box2D's profiling timer, for the native build from source: it reads nothing. The library
// times each step and each island with it, and on Linux every reading is a gettimeofday, for a
// profile (b2World::GetProfile) that the game never looks at. The browser's build of the same
// source has this timer already.
#include "box2d/b2_timer.h"

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
