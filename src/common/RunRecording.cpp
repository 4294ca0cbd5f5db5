/*
 * Keeps one process-wide pointer to the recording, borrowed and never freed here.
 */
#include "common/RunRecording.h"

namespace {

RunRecording* g_current = nullptr;

}  // namespace

RunRecording* RunRecording::Current() { return g_current; }

void RunRecording::SetCurrent(RunRecording* recording) { g_current = recording; }
