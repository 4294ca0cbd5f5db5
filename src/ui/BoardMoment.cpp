#include "ui/BoardMoment.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/AudioManager.h"
#include "ui/MoneyRoll.h"

namespace {

// The money card's colour at the height of a reward's glow: a warm gold over the dark card.
constexpr glm::vec4 kGlow{0.36f, 0.27f, 0.06f, 1.0f};

void Play(const char* sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(sound);
}

}  // namespace

void BoardMoment::Open(int level, bool celebrate) {
    celebrate_ = celebrate;
    celebrated_ = false;
    age_ = -1.0f;
    if (Text* hero = HeroLevel.get()) hero->SetText(fmt::format("{}", level));
    if (GameObject* ribbon = NewBestRibbon.get()) ribbon->SetActive(false);
    if (GameObject* confetti = Confetti.get()) confetti->SetActive(false);
}

void BoardMoment::LevelLanded() {
    if (!celebrate_ || celebrated_) return;
    celebrated_ = true;
    age_ = 0.0f;
    if (GameObject* ribbon = NewBestRibbon.get()) ribbon->SetActive(true);
    if (GameObject* confetti = Confetti.get()) {
        // From the top of the level card, wherever the board's column has put it.
        RectTransform* at = confetti->GetComponent<RectTransform>();
        if (const RectTransform* card = LevelCard.get(); at && card)
            at->SetAnchoredPosition(card->anchoredPosition() +
                                    glm::vec2(0.0f, 0.5f * card->sizeDelta().y));
        confetti->SetActive(true);
    }
    Place(0.0f);
    Play("NewBest");
}

void BoardMoment::MoneyLanded(float earned, float balance) {
    if (MoneyRoll* roll = EarnedRoll.get()) roll->Roll(0.0f, earned);
    if (MoneyRoll* roll = TotalRoll.get()) roll->Roll(balance, balance + earned);
}

void BoardMoment::RewardLanded(float earnedBefore, float earnedAfter, float balance) {
    // From what the lines show now: a reward that lands while they still count carries on.
    MoneyRoll* earned = EarnedRoll.get();
    MoneyRoll* total = TotalRoll.get();
    const float earnedFrom = earned && earned->rolling() ? earned->shown() : earnedBefore;
    const float totalFrom = total && total->rolling() ? total->shown() : balance + earnedBefore;
    if (earned) earned->Roll(earnedFrom, earnedAfter);
    if (total) total->Roll(totalFrom, balance + earnedAfter);
    if (Image* card = MoneyCard.get())
        if (glowAge_ < 0.0f) cardRest_ = card->colour();
    glowAge_ = 0.0f;
    Play("RewardFanfare");
}

void BoardMoment::Update() {
    const float dt = Time::Current().deltaTime();
    if (glowAge_ >= 0.0f) {
        glowAge_ += dt;
        // Up at once, then back down to the card's own colour.
        const float g = std::clamp(1.0f - glowAge_ / kGlowTime, 0.0f, 1.0f);
        if (Image* card = MoneyCard.get()) {
            glm::vec4 c = cardRest_ + (kGlow - cardRest_) * (g * g);
            c.a = cardRest_.a;
            card->SetColour(c);
        }
        if (glowAge_ >= kGlowTime) glowAge_ = -1.0f;
    }
    if (age_ < 0.0f) return;
    age_ += dt;
    Place(age_);
    if (age_ >= kConfettiTime) {
        age_ = -1.0f;
        if (GameObject* confetti = Confetti.get()) confetti->SetActive(false);
    }
}

void BoardMoment::Place(float t) {
    if (GameObject* ribbon = NewBestRibbon.get()) {
        // Pops past its size and settles, then stays for the rest of the board.
        const float u = std::clamp(t / kRibbonTime, 0.0f, 1.0f);
        const float s = u < 0.4f ? 0.3f + 1.0f * (u / 0.4f) : 1.3f - 0.3f * ((u - 0.4f) / 0.6f);
        ribbon->transform().SetLocalScale({s, s, 1.0f});
    }
    // Each piece leaves the card's top on its own heading and speed, falls and fades. The
    // headings come from the piece's place in the list, not the game's random source, which
    // the run's replay owns.
    const size_t n = ConfettiPieces.size();
    constexpr float kGravity = -2600.0f;
    const float fade = std::clamp((kConfettiTime - t) / 0.5f, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        Image* piece = ConfettiPieces[i].get();
        if (!piece) continue;
        const float k = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float heading = 0.35f + 2.44f * k;  // radians, from right-up to left-up
        const float speed = 900.0f + 600.0f * std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
        const glm::vec2 v{std::cos(heading) * speed, std::sin(heading) * speed};
        const glm::vec2 at = v * t + glm::vec2(0.0f, 0.5f * kGravity * t * t);
        if (RectTransform* rect = piece->rectTransform()) rect->SetAnchoredPosition(at);
        piece->SetAlpha(fade);
    }
}
