// Box2D's profiling timer, for the builds from source: it reads nothing. The library times each
// step and each island with it, and on Linux every reading is a gettimeofday, for a profile
// (b2World::GetProfile) that the game never looks at. In the browser the timer has no fields.
#include "box2d/b2_timer.h"

#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
#else
b2Timer::b2Timer() {}
#endif

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
