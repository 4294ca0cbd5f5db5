/*
 * Stores a label's string, raising its version only on real changes.
 */
#include "platform/ui/Text.h"

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ++version_;
}
