// What an advertisement show reports to its result handler when it closes.
#pragma once

#include <cstdint>

/// The outcome of one show, passed once to the show's result handler. NotReady: nothing was
/// shown, since the placement was not ready when asked.
enum class ShowResult : uint8_t { Failed, Skipped, Finished, NotReady };
