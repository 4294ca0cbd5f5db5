// libFuzzer main for the ServerRequest target (see ServerRequest.h).
#include "ServerRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets::ServerRequest(data, size);
    return 0;
}
