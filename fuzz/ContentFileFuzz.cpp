// libFuzzer main for the ContentFile target (see FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets::ContentFile(data, size);
    return 0;
}
