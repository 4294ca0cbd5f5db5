/*
 * Edits one line of UTF-8 text as a draft kept apart from the value. Focus copies the value into
 * the draft and turns text input on; while focused, Update passes typed text and keys to Type,
 * Erase, Keep and Cancel. Keep and Cancel both end the focus through Release and do nothing
 * without it, so OnDisable can call either on an idle field. Changes reach the label through Show.
 */
#include "platform/ui/TextField.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The bytes of the UTF-8 sequence `text` starts with, 0 when it is no whole, valid one.
size_t SequenceLength(std::string_view text) {
    // Needs a non-empty `text`. For é (C3 A9), 0xC3 >> 5 is 6, so two bytes.
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t n = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
    // Must precede the loop, which would otherwise read past the end of a cut-off sequence.
    if (n == 0 || n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if (!Continuation(text[i])) return 0;
    return n;
}

}  // namespace

size_t TextField::Characters(std::string_view text) {
    size_t count = 0;
    for (const char c : text) count += Continuation(c) ? 0 : 1;
    return count;
}

void TextField::Awake() {
    if (Button* button = GetComponent<Button>())
        button->AddListener([self = Ref<TextField>(this)] {
            if (self) self->Focus();
        });
    Show();
}

void TextField::Update() {
    if (!focused_) return;
    const Input& input = Input::Current();
    // Escape goes first, so text arriving in the same frame is discarded; Return goes last, so
    // such text is kept.
    if (input.GetKeyDown(Key::Escape)) {
        Cancel();
        return;
    }
    if (!input.text().empty()) Type(input.text());
    if (input.GetKeyDown(Key::Backspace)) Erase();
    if (input.GetKeyDown(Key::Return)) {
        Keep();
        return;
    }
}

void TextField::OnDisable() {
    // Escape that closed the panel meant the draft too.
    if (Input::Current().GetKeyDown(Key::Escape))
        Cancel();
    else
        Keep();
}

void TextField::Focus() {
    // A second click must not reset a draft under way.
    if (focused_) return;
    focused_ = true;
    draft_ = value_;
    Input::Current().SetTextInput(true);
    Show();
}

void TextField::Keep() {
    if (!focused_) return;
    // Clears focused_ before Show, so the label loses its caret.
    Release();
    if (draft_ == value_) {
        Show();
        return;
    }
    value_ = draft_;
    Show();
    // Runs last: the handler finds the new value stored and the focus gone.
    if (onSubmit) onSubmit(value_);
}

void TextField::Cancel() {
    if (!focused_) return;
    Release();
    draft_ = value_;
    Show();
}

void TextField::SetValue(std::string_view text) {
    value_ = std::string(text);
    draft_ = value_;
    Show();
}

void TextField::Type(std::string_view text) {
    size_t count = Characters(draft_);
    while (!text.empty()) {
        const size_t n = SequenceLength(text);
        // A broken sequence or a control character is no part of a name: skipped, byte by byte.
        const bool control =
            n == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F);
        if (n == 0 || control) {
            text.remove_prefix(1);
            continue;
        }
        // SetValue does not apply this limit; a longer value can only be shortened here.
        if (count >= maxCharacters) break;
        draft_.append(text.substr(0, n));
        ++count;
        text.remove_prefix(n);
    }
    Show();
}

void TextField::Erase() {
    if (draft_.empty()) return;
    // Steps back to the lead byte: "aé" (61 C3 A9) goes from index 2 to 1, leaving "a".
    size_t end = draft_.size() - 1;
    while (end > 0 && Continuation(draft_[end])) --end;
    draft_.erase(end);
    Show();
}

void TextField::Show() {
    if (Text* label = Label.get()) label->SetText(focused_ ? draft_ + "|" : value_);
}

void TextField::Release() {
    focused_ = false;
    Input::Current().SetTextInput(false);
}
