/*
 * Polls the game manager's LevelCount and, when it rises, restarts a clock that drives the banner
 * and the bar's flash until kBannerTime. The clock age_ is also the switch: below zero the beat is
 * idle.
 */
#include "ui/LevelUpBeat.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/AudioManager.h"

LevelUpBeat::Look LevelUpBeat::BannerAt(float t) {
    if (t < 0.0f || t >= kBannerTime) return {1.0f, 0.0f};
    // Pops past its size in a tenth of a second, settles, holds, then fades and lifts away.
    constexpr float kPop = 0.12f, kSettle = 0.28f, kFade = 0.35f;
    float scale = 1.0f;
    if (t < kPop) {
        scale = 0.4f + 0.8f * (t / kPop);
    } else if (t < kSettle) {
        // Scale climbs from 0.4 to 1.2 at 0.12 s, then falls back to 1 at 0.28 s.
        scale = 1.2f - 0.2f * ((t - kPop) / (kSettle - kPop));
    }
    const float fadeFrom = kBannerTime - kFade;
    // Alpha reaches 1 at 0.06 s, holds until 1.3 - 0.35 = 0.95 s, then falls to 0.
    const float alpha = t < fadeFrom ? std::min(t / 0.06f, 1.0f) : 1.0f - (t - fadeFrom) / kFade;
    return {scale, std::clamp(alpha, 0.0f, 1.0f)};
}

void LevelUpBeat::Start() {
    // The level the scene starts with counts as shown, so it raises no banner.
    if (const GameManager* gm = GameManager::instance.get()) shownLevel_ = gm->LevelCount;
    if (Text* banner = Banner.get()) banner->SetAlpha(0.0f);
    if (Image* flash = BarFlash.get()) flash->SetAlpha(0.0f);
}

void LevelUpBeat::Update() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // Several levels gained between two frames give one banner, for the latest.
    if (gm->LevelCount > shownLevel_) {
        shownLevel_ = gm->LevelCount;
        age_ = 0.0f;
        if (Text* banner = Banner.get()) banner->SetText(fmt::format("Level {}", shownLevel_));
        if (AudioManager* audio = AudioManager::instance.get()) audio->Play("LevelUp");
    }
    if (age_ < 0.0f) return;
    age_ += Time::Current().unscaledDeltaTime();
    const Look look = BannerAt(age_);
    if (Text* banner = Banner.get()) {
        banner->SetAlpha(look.alpha);
        banner->transform().SetLocalScale({look.scale, look.scale, 1.0f});
    }
    if (Image* flash = BarFlash.get()) {
        const float f = std::clamp(1.0f - age_ / kFlashTime, 0.0f, 1.0f);
        flash->SetAlpha(0.85f * f * f);
    }
    // The last frame of the beat has drawn it clear; nothing more to drive.
    if (age_ >= kBannerTime) age_ = -1.0f;
}
