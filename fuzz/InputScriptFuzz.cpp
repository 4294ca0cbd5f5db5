// libFuzzer main for the InputScript target (see FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets::InputScript(data, size);
    return 0;
}
