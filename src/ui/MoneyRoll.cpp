#include "ui/MoneyRoll.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

float MoneyRoll::At(float from, float to, float t) {
    const float u = std::clamp(t / kRollTime, 0.0f, 1.0f);
    // Fast at first, slowing into the amount, so the last cents tick over where the eye lands.
    const float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
    return u >= 1.0f ? to : from + (to - from) * eased;
}

void MoneyRoll::Roll(float from, float to) {
    Text* line = Line.get();
    Text* twin = Twin.get();
    if (!line || !twin) return;
    if (!rolling()) lineAlpha_ = line->colour().a;
    from_ = from;
    to_ = to;
    age_ = 0.0f;
    line->SetAlpha(0.0f);
    twin->SetColour({line->colour().r, line->colour().g, line->colour().b, lineAlpha_});
    twin->SetFontSize(line->fontSize());
    twin->gameObject().SetActive(true);
    Show(from);
}

void MoneyRoll::Update() {
    if (!rolling()) return;
    age_ += Time::Current().deltaTime();
    Show(At(from_, to_, age_));
    if (age_ >= kRollTime) Finish();
}

void MoneyRoll::OnDisable() {
    if (rolling()) Finish();
}

void MoneyRoll::Show(float amount) {
    shown_ = amount;
    Text* twin = Twin.get();
    if (!twin) return;
    // Formatted in place: a short amount fits the label's own storage, so a rolling frame
    // allocates nothing.
    char buffer[32];
    const auto end = fmt::format_to_n(buffer, sizeof buffer, "${:.2f}", amount).out;
    twin->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void MoneyRoll::Finish() {
    age_ = -1.0f;
    shown_ = to_;
    if (Text* twin = Twin.get()) twin->gameObject().SetActive(false);
    if (Text* line = Line.get()) line->SetAlpha(lineAlpha_);
}
