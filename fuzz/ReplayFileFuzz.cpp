// libFuzzer main for the ReplayFile target (see FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets::ReplayFile(data, size);
    return 0;
}
