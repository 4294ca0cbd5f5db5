// A one-line text field: a click on its button takes the keyboard (the system's text input),
// typing edits a draft shown with a caret in its label, Return keeps the draft and Escape
// drops it. Losing the object (its panel closed) keeps the draft too, as a form's field does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

class Text;

class TextField : public Component {
  public:
    using Submit = std::function<void(const std::string& text)>;

    // Set with the scene.
    Ref<Text> Label;
    /// Characters (not bytes) a draft may hold.
    size_t maxCharacters = 16;
    /// Called with the draft when it is kept and differs from the value.
    Submit onSubmit;

    /// Wires the click of the button on this object to Focus.
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    /// Takes the keyboard; the draft starts as the value.
    void Focus();
    /// Keeps the draft as the value (calling onSubmit when it changed) and lets the keyboard go.
    void Keep();
    /// Drops the draft and lets the keyboard go.
    void Cancel();

    bool focused() const { return focused_; }
    const std::string& value() const { return value_; }
    /// Sets the value shown; a draft under way is dropped.
    void SetValue(std::string_view text);
    const std::string& draft() const { return draft_; }

    /// The characters of UTF-8 `text` (a byte of a broken sequence counts as one).
    static size_t Characters(std::string_view text);

  private:
    void Type(std::string_view text);
    void Erase();
    void Show();
    void Release();

    std::string value_;
    std::string draft_;
    bool focused_ = false;
};
