// One place that brings in C++20 coroutines, so toolchains that still ship them as
// <experimental/coroutine> (libc++ 13 in the browser build) compile the same routines.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
