#include "ui/DeathBeat.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/AudioManager.h"

DeathBeat::Look DeathBeat::At(float t) {
    if (t < 0.0f) return {0.0f, 0.0f};
    // The flash is brightest at once and falls off fast; the board waits for it, then eases in.
    const float f = std::clamp(1.0f - t / kFlashTime, 0.0f, 1.0f);
    const float u = std::clamp((t - kHold) / kFade, 0.0f, 1.0f);
    return {kFlashPeak * f * f, u * (2.0f - u)};
}

void DeathBeat::OnEnable() {
    age_ = 0.0f;
    running_ = true;
    Show(At(0.0f));
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("DeathSting");
}

void DeathBeat::OnDisable() {
    running_ = false;
    if (Image* flash = Flash.get()) flash->SetAlpha(0.0f);
}

void DeathBeat::Update() {
    if (!running_) return;
    age_ += Time::Current().deltaTime();
    const Look look = At(age_);
    Show(look);
    // Both have reached their rest: nothing more to drive.
    if (age_ >= std::max(kFlashTime, kHold + kFade)) running_ = false;
}

void DeathBeat::Show(const Look& look) {
    if (Image* flash = Flash.get()) flash->SetAlpha(look.flash);
    if (CanvasGroup* board = Board.get()) board->SetAlpha(look.board);
}
