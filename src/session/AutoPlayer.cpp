#include "session/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ball/BallController.h"
#include "common/SaveKeys.h"
#include "hazards/Blackhole.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/null/ScriptedInput.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
// Steps of the path check, in world units: smaller than any border is thick.
constexpr float kPathStep = 0.25f;
constexpr float kPathRadius = 0.2f;
// Kept between a path and a black hole's pull: the ball is wider than a point.
constexpr float kPullMargin = 0.35f;
// With no orb in reach the bot heads straight down; it looks this far for a hazard on the way
// and presses no nearer to the ball than the last, so the direction stays sharp.
constexpr float kHeadDownReach = 3.0f;
constexpr float kHeadDownNearest = 0.5f;
// A skilled bot's line of orbs: orbs whose centres pass this close to the line are hit on the
// way (a ball's radius and an orb's, a little less), counted this far along it.
constexpr float kLineReach = 8.0f;
constexpr float kLineHalfWidth = 0.4f;
// A ball that meets an orb within this much flight is left to fly.
constexpr float kLetFlySeconds = 1.5f;

/// Distance from `p` to the segment from `a` to `b`.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}
}  // namespace

AutoPlayer::AutoPlayer(ScriptedInput& input, AutoPlayerDef def) : input_(input), def_(def) {
    candidates_.reserve(256);
    holes_.reserve(8);
    hits_.reserve(16);
}

void AutoPlayer::BeforeFrame(Engine& engine) {
    // Real time: while aiming the game slows its own clock to a crawl.
    const float dt = std::max(engine.time().unscaledDeltaTime(), 1.0f / 240.0f);
    clock_ += dt;
    const Camera* camera = Camera::main();

    if (aiming_) {
        held_ += dt;
        // Follow the target: the view widens while aiming, so its pixel moves.
        if (GameObject* t = target_.get(); t && camera)
            aimAt_ = glm::vec2(camera->WorldToScreenPoint(t->transform().position()));
        if (held_ >= def_.aimSeconds || !ball_) {
            input_.PointerUp(aimAt_, engine.input().isTouchPath());
            aiming_ = false;
            target_.reset();
            ++launches_;
            wait_ = def_.waitSeconds;
        } else {
            input_.PointerMove(aimAt_, engine.input().isTouchPath());
        }
        return;
    }
    if (wait_ > 0.0f) {
        wait_ -= dt;
        return;
    }

    // The ball and the board's button are looked for now and then, not every frame.
    if (++sinceSearch_ >= def_.searchEveryFrames) {
        sinceSearch_ = 0;
        if (ClickContinue(engine)) {
            wait_ = def_.waitSeconds;
            return;
        }
        if (!ball_) ball_ = engine.scene().Find("Ball");
    }
    GameObject* ball = ball_.get();
    if (!ball || !camera || !ball->activeInHierarchy()) return;
    // With the stock empty a press only shakes the view: wait for an orb to give one back.
    if (const auto* controller = ball->GetComponent<BallController>();
        controller && controller->Launch == 0) {
        wait_ = 0.25f;
        return;
    }
    if (def_.skilled && OnItsWayToAnOrb(engine, *ball)) {
        wait_ = 0.1f;
        return;
    }
    GameObject* target = ChooseTarget(engine, *ball);
    if (target) {
        target_ = target;
        aimAt_ = glm::vec2(camera->WorldToScreenPoint(target->transform().position()));
    } else if (candidates_.empty()) {
        wait_ = 0.25f;  // no orb anywhere: nothing to play for
        return;
    } else {
        // No orb in reach: head down the middle of the field, where the orbs lie, rather
        // than drift into a border.
        const glm::vec2 here(ball->transform().position());
        const glm::vec2 down(0.0f, here.y - kHeadDownReach);
        std::optional<glm::vec2> press;
        if (PathIsClear(engine, here, down, true)) press = HeadDownPress(engine, here);
        if (!press) {
            wait_ = 0.25f;
            return;
        }
        target_.reset();
        aimAt_ = *press;
    }
    input_.PointerDown(aimAt_, engine.input().isTouchPath());
    aiming_ = true;
    held_ = 0.0f;
}

GameObject* AutoPlayer::ChooseTarget(Engine& engine, GameObject& ball) {
    const Camera* camera = Camera::main();
    const glm::vec2 from(ball.transform().position());
    const auto w = static_cast<float>(engine.screen().width());
    const auto h = static_cast<float>(engine.screen().height());
    candidates_.clear();
    engine.scene().FindGameObjectsWithTag("Collectable", candidates_);
    holes_.clear();
    engine.scene().FindObjectsOfType<Blackhole>(holes_);
    // Nearest first; a target is only taken once its path is known to be clear.
    std::sort(candidates_.begin(), candidates_.end(), [&](GameObject* a, GameObject* b) {
        return glm::length(glm::vec2(a->transform().position()) - from) <
               glm::length(glm::vec2(b->transform().position()) - from);
    });
    if (def_.skilled) {
        // The longest line of orbs first (nearest first among equals): only the orbs on screen
        // are weighed, so the count stays small.
        ranked_.clear();
        for (GameObject* orb : candidates_) {
            if (orb->destroyed() || !orb->activeInHierarchy()) continue;
            const glm::vec2 p(camera->WorldToScreenPoint(orb->transform().position()));
            if (p.x < 0.0f || p.x > w || p.y < 0.0f || p.y > h) continue;
            ranked_.emplace_back(OrbsInLine(from, glm::vec2(orb->transform().position())), orb);
        }
        std::stable_sort(ranked_.begin(), ranked_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < ranked_.size(); ++i) candidates_[i] = ranked_[i].second;
        candidates_.resize(ranked_.size());
    }
    // First an orb whose path keeps out of every pull and off every triangle; only when none
    // is in reach, one whose path merely misses the "Death" areas.
    for (const bool avoidHazards : {true, false}) {
        for (GameObject* orb : candidates_) {
            if (orb->destroyed() || !orb->activeInHierarchy()) continue;
            const glm::vec2 at(orb->transform().position());
            const glm::vec2 p(camera->WorldToScreenPoint({at, 0.0f}));
            // On screen, where a thumb can press, and not under a button or panel.
            if (p.x < def_.edgeMargin || p.x > w - def_.edgeMargin || p.y < def_.edgeMargin ||
                p.y > h - def_.edgeMargin)
                continue;
            if (engine.ui().IsPointerOverUI(p)) continue;
            if (glm::length(at - from) < 1e-3f || !PathIsClear(engine, from, at, avoidHazards))
                continue;
            return orb;
        }
    }
    return nullptr;
}

int AutoPlayer::OrbsInLine(glm::vec2 from, glm::vec2 through) const {
    const glm::vec2 along = through - from;
    const float length = glm::length(along);
    if (length < 1e-3f) return 0;
    const glm::vec2 dir = along / length;
    int count = 0;
    for (const GameObject* orb : candidates_) {
        const glm::vec2 to = glm::vec2(orb->transform().position()) - from;
        const float ahead = glm::dot(to, dir);
        if (ahead <= 0.0f || ahead > kLineReach) continue;
        if (std::abs(to.x * dir.y - to.y * dir.x) < kLineHalfWidth) ++count;
    }
    return count;
}

bool AutoPlayer::OnItsWayToAnOrb(Engine& engine, const GameObject& ball) {
    const auto* body = ball.GetComponent<Rigidbody2D>();
    if (!body) return false;
    const glm::vec2 velocity = body->velocity();
    const float speed = glm::length(velocity);
    if (speed < 0.1f) return false;
    const glm::vec2 from(ball.transform().position());
    const glm::vec2 dir = velocity / speed;
    const float reach = speed * kLetFlySeconds;
    candidates_.clear();
    engine.scene().FindGameObjectsWithTag("Collectable", candidates_);
    for (const GameObject* orb : candidates_) {
        if (orb->destroyed() || !orb->activeInHierarchy()) continue;
        const glm::vec2 to = glm::vec2(orb->transform().position()) - from;
        const float ahead = glm::dot(to, dir);
        if (ahead <= 0.0f || ahead > reach ||
            std::abs(to.x * dir.y - to.y * dir.x) >= kLineHalfWidth)
            continue;
        if (PathIsClear(engine, from, from + dir * ahead, false)) return true;
    }
    return false;
}

std::optional<glm::vec2> AutoPlayer::HeadDownPress(Engine& engine, glm::vec2 from) const {
    // Only the direction counts, so any point on the way down will do: the first one, going
    // in toward the ball, that a thumb could press without landing on a button or panel (the
    // start menu's buttons sit low on the screen, where a far point would fall).
    const Camera* camera = Camera::main();
    const glm::vec2 ballPixel(camera->WorldToScreenPoint({from, 0.0f}));
    for (float d = kHeadDownReach; d >= kHeadDownNearest; d -= kPathStep) {
        const glm::vec2 p(camera->WorldToScreenPoint({from.x, from.y - d, 0.0f}));
        if (p.y < def_.edgeMargin || glm::length(p - ballPixel) < 1.0f) continue;
        if (!engine.ui().IsPointerOverUI(p)) return glm::vec2(ballPixel.x, p.y);
    }
    return std::nullopt;
}

bool AutoPlayer::PathIsClear(Engine& engine, glm::vec2 from, glm::vec2 to, bool avoidHazards) {
    if (avoidHazards)
        for (const Blackhole* hole : holes_)
            if (SegmentDistance(glm::vec2(hole->transform().position()), from, to) <
                hole->FastRadius + kPullMargin)
                return false;
    const float length = glm::length(to - from);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kPathStep)));
    for (int i = 1; i < steps; ++i) {
        const glm::vec2 p =
            from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        engine.physics().OverlapCircleAll(p, kPathRadius, PhysicsWorld::kAllLayers, hits_);
        for (const Collider2D* c : hits_) {
            const GameObject& o = c->gameObject();
            if (o.CompareTag("Death") || (avoidHazards && o.CompareTag("TriCollider")))
                return false;
        }
    }
    return true;
}

bool AutoPlayer::BoardRevealed(Engine& engine) {
    if (!engine.store().HasKey(SaveKeys::Reward)) return true;
    const GameObject* offer = engine.scene().Find("RewardObject");
    return offer && offer->activeInHierarchy();
}

bool AutoPlayer::ClickContinue(Engine& engine) {
    Button* button = engine.ui().FindButton("ContinueButton");
    const RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!button || !button->interactable() || !rect || !rect->visible()) {
        boardShownAt_.reset();
        boardRevealedAt_.reset();
        return false;
    }
    // A press before the reveal ends would also cut its last step, the reward offer.
    if (!boardShownAt_) boardShownAt_ = clock_;
    if (!boardRevealedAt_ &&
        (BoardRevealed(engine) || clock_ - *boardShownAt_ >= def_.revealCapSeconds))
        boardRevealedAt_ = clock_;
    if (!boardRevealedAt_ || clock_ - *boardRevealedAt_ < def_.boardSeconds) return false;
    input_.PointerTap(rect->screenRect().center(), engine.input().isTouchPath());
    ++continues_;
    ball_.reset();
    boardShownAt_.reset();
    boardRevealedAt_.reset();
    return true;
}
