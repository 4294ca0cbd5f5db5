// libFuzzer main for the SaveFile target (see FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets::SaveFile(data, size);
    return 0;
}
