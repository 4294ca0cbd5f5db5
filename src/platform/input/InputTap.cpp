#include "platform/input/InputTap.h"

namespace {
// More than a frame of any real input brings; more only costs one allocation.
constexpr size_t kRoom = 64;
}  // namespace

InputTap::InputTap(std::unique_ptr<InputBackend> inner) : inner_(std::move(inner)) {
    taken_.reserve(kRoom);
}

void InputTap::Poll(std::vector<InputEvent>& out) {
    const size_t before = out.size();
    inner_->Poll(out);
    taken_.insert(taken_.end(), out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
}
