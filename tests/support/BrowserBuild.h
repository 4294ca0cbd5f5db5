// What the browser build's tests cannot do under Node: start or kill processes, run threads,
// or capture the process's own stderr (Node keeps it outside the file table). Such a test says
// so and is skipped there; the native build runs it.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define SKIP_IN_BROWSER_BUILD(why) GTEST_SKIP() << "the browser build " why
#else
#define SKIP_IN_BROWSER_BUILD(why) static_cast<void>(0)
#endif
