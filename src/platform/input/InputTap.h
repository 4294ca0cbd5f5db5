// An input backend that hands on another's events unchanged and keeps a copy of what the
// last polls handed over, for whoever records a session's input.
#pragma once

#include <memory>
#include <vector>

#include "platform/input/InputBackend.h"

class InputTap : public InputBackend {
  public:
    explicit InputTap(std::unique_ptr<InputBackend> inner);

    void Poll(std::vector<InputEvent>& out) override;
    bool touchDevice() const override { return inner_->touchDevice(); }
    // Typed text changes no run (the keys under it are tapped as any others): it passes.
    void SetTextInput(bool on) override { inner_->SetTextInput(on); }
    void TakeText(std::string& out) override { inner_->TakeText(out); }

    InputBackend& inner() { return *inner_; }
    /// The events handed over since the last Clear, oldest first.
    const std::vector<InputEvent>& taken() const { return taken_; }
    /// Keeps the room: a steady session allocates nothing here.
    void Clear() { taken_.clear(); }

  private:
    std::unique_ptr<InputBackend> inner_;
    std::vector<InputEvent> taken_;
};
