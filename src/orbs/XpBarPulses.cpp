/*
 * Runs a fixed pool of slots, each holding an age and a colour, where a negative age marks a dark
 * slot. PulseAt sets a slot's age to 0 and lights its glow, Update ages the lit slots and retires
 * them at kLife, and both draw through Show, which turns the age into a look with At. Start has to
 * run first, since it marks the slots dark and stores the rects that PulseAt moves.
 */
#include "orbs/XpBarPulses.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

XpBarPulses::Look XpBarPulses::At(float t) {
    if (t < 0.0f || t >= kLife) return {1.0f, 0.0f, 0.0f};
    const float u = t / kLife;
    // A flash at once, then a swell as it fades out; the core burns out first.
    const float fade = 1.0f - u;
    // Halfway, at t = 0.2, u and fade are both 0.5: scale 1.0, alpha 0.25, core alpha 0.125.
    return {0.7f + 0.6f * u, fade * fade, fade * fade * fade};
}

void XpBarPulses::Start() {
    ages_.fill(-1.0f);
    for (int i = 0; i < kCount; ++i) {
        if (Image* core = Cores[i].get()) core->SetAlpha(0.0f);
        Image* glow = Glows[i].get();
        if (!glow) continue;
        glow->SetAlpha(0.0f);
        rects_[i] = glow->rectTransform();
        // A dark glow stays out of the UI's layout and drawing altogether.
        glow->gameObject().SetActive(false);
    }
}

void XpBarPulses::PulseAt(float along, glm::vec4 colour) {
    int slot = 0;
    for (int i = 0; i < kCount; ++i) {
        if (ages_[i] < 0.0f) {
            slot = i;
            break;
        }
        // Reached only while the slots so far are lit, so with no dark slot this ends on the
        // oldest; equal ages keep the lower index.
        if (ages_[i] > ages_[slot]) slot = i;
    }
    ages_[slot] = 0.0f;
    // Towards white, so that a dark colour still lights the bar.
    colours_[slot] = glm::vec4(glm::mix(glm::vec3(colour), glm::vec3(1.0f), 0.35f), 1.0f);
    if (RectTransform* rect = rects_[slot].get()) {
        const float x = std::clamp(along, 0.0f, 1.0f);
        rect->SetAnchors({x, 0.5f}, {x, 0.5f});
    }
    if (Image* glow = Glows[slot].get()) glow->gameObject().SetActive(true);
    Show(slot);
}

void XpBarPulses::Update() {
    const float dt = Time::Current().unscaledDeltaTime();
    for (int i = 0; i < kCount; ++i) {
        if (ages_[i] < 0.0f) continue;
        ages_[i] += dt;
        Show(i);
        // Show has just run with this final age, so glow and core are already at alpha 0 when the
        // slot is retired.
        if (ages_[i] < kLife) continue;
        ages_[i] = -1.0f;
        if (Image* glow = Glows[i].get()) glow->gameObject().SetActive(false);
    }
}

void XpBarPulses::Show(int slot) {
    const Look look = At(ages_[slot]);
    if (Image* glow = Glows[slot].get()) {
        glm::vec4 c = colours_[slot];
        c.a = look.alpha;
        glow->SetColour(c);
        glow->transform().SetLocalScale({look.scale, look.scale, 1.0f});
    }
    if (Image* core = Cores[slot].get()) core->SetAlpha(look.coreAlpha);
}
