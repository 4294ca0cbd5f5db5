/*
 * A press makes the ball kinematic and slows time, a held pointer redraws the aiming line, and the
 * release undoes both and sets a new velocity at the cost of one launch. Update drives that cycle
 * from touch or mouse, while the trigger callback refills the stock from orbs or ends the run.
 * Launch is the count both sides share. Start fills the cached references, which are tested for
 * null at use, so an absent one loses only its own effect.
 */
#include "ball/BallController.h"

#include <algorithm>
#include <cmath>

#include "ball/Combo.h"
#include "common/GameMath.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "economy/ChallengeManager.h"
#include "game/CameraShake.h"
#include "game/GameManager.h"
#include "game/TimeManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/OrbPop.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/camera/Camera.h"
#include "platform/core/StableMath.h"
#include "platform/device/Vibration.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

namespace {
// The death's pop is this many times the ball's size.
constexpr float kDeathPopScale = 2.0f;

void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(name);
}
}  // namespace

void BallController::Start() {
    // The saved bonus is added to the component's own speed: 5 with a saved 1.5 launches at 6.5.
    if (KeyValueStore::Current().HasKey(SaveKeys::EzSpeed))
        speed += SaveManager::GetFloat(SaveKeys::EzSpeed);
    rb = GetComponent<Rigidbody2D>();
    LineRend = GetComponent<LineRenderer>();
    lowPass_ = scene().FindObjectOfType<AudioLowPassFilter>();
    cameraShake_ = scene().FindObjectOfType<CameraShake>();
    // Disabled until its gadget switches it on, so looked up among all components.
    combo_ = GetComponent<Combo>();
}

void BallController::Update() {
    if (UiManager* ui = UiManager::instance.get()) ui->LaunchTextUpdate(Launch);

    const Input& input = Input::Current();
    const bool touchPath = input.isTouchPath();
    // On the touch path the pointer steps run only while a finger is down.
    const bool pointerPresent = !touchPath || input.touchCount() > 0;
    glm::vec2 worldPoint(0.0f);
    if (pointerPresent) {
        const glm::vec2 screen = touchPath ? input.GetTouch(0).position : input.mousePosition();
        if (const Camera* camera = Camera::main())
            worldPoint = glm::vec2(camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}));
        // Drawn before the release is handled below, so on that frame Launch_Force has the last
        // word and the line ends up disabled.
        if (MouseHeldDown) DrawLine({worldPoint, 0.0f});

        if (touchPath) {
            const Touch& touch = input.GetTouch(0);
            const bool began = touch.phase == TouchPhase::Began;
            if (began && !input.IsPointerOverUI(touch.fingerId) && Launch > 0) Force();
            // Force does not change Launch, so one touch cannot both start aiming and get this
            // refusal.
            if (began && Launch == 0) NoLaunchFeedback();
        } else if (input.GetMouseButtonDown(0) && !input.IsPointerOverUI()) {
            if (Aim)
                Force();
            else
                NoLaunchFeedback();
        }
    }

    if (!isGameStarted) return;
    if (AudioLowPassFilter* filter = lowPass_.get()) filter->SetCutoffFrequency(22000.0f);

    if (pointerPresent) {
        if (touchPath) {
            if (input.GetTouch(0).phase == TouchPhase::Ended && Launch > 0)
                Launch_Force(worldPoint);
        } else if (input.GetMouseButtonUp(0) && Aim) {
            Launch_Force(worldPoint);
        }
    }

    // Refreshed after the release: launching with a stock of 1 leaves 0 and clears Aim in the same
    // frame, so the next mouse press is refused unless a later frame finds the stock refilled.
    if (Launch == 0) Aim = false;
    if (Launch > 0) {
        if (UiManager* ui = UiManager::instance.get()) ui->PointerONorOff(false);
        Aim = true;
    }
}

void BallController::NoLaunchFeedback() {
    if (CameraShake* shake = cameraShake_.get()) StartRoutine(shake->Shake(0.1f, 5.0f));
    if (UiManager* ui = UiManager::instance.get()) ui->PointerONorOff(true);
    Vibration::Current().Vibrate();
}

void BallController::Force() {
    Rigidbody2D* body = rb.get();
    // Only the first press gives a velocity, 5 toward the world point (0, 1), so a ball at the
    // origin gets (0, 5); later presses keep the velocity the ball already has.
    if (firsttime) {
        if (body) body->SetVelocity(Direction({0.0f, 1.0f, 0.0f}) * 5.0f);
        firsttime = false;
    }
    if (CameraShake* shake = cameraShake_.get()) shake->Zoom = true;
    if (GameManager* gm = GameManager::instance.get()) gm->isGameStarted = true;
    isGameStarted = true;
    if (TimeManager* time = TimeManager::instance.get()) time->SlowMotion();
    MouseHeldDown = true;
    // While aiming the ball glides on at its velocity, in slowed time, untouched by forces.
    if (body) body->SetKinematic(true);
}

void BallController::Launch_Force(glm::vec2 WorldMousePos) {
    if (CameraShake* shake = cameraShake_.get()) shake->Zoom = false;
    PlaySound("Jump");
    if (TimeManager* time = TimeManager::instance.get()) time->Stop();
    if (LineRenderer* line = LineRend.get()) line->SetEnabled(false);
    Rigidbody2D* body = rb.get();
    if (body) body->SetKinematic(false);
    MouseHeldDown = false;
    // The velocity is replaced, not added to, so the earlier glide has no influence. From (0, 0)
    // toward (3, 4) the direction is (0.6, 0.8), and speed 5 gives (3, 4). A release on the ball
    // itself gives zero and stops it, still spending a launch.
    if (body) body->SetVelocity(Direction({WorldMousePos, 0.0f}) * speed);
    Launch = std::max(Launch - 1, 0);
}

glm::vec2 BallController::Direction(glm::vec3 worldMousePos) const {
    return GameMath::DirectionToward(transform().position(), worldMousePos);
}

void BallController::DrawLine(glm::vec3 pos) {
    LineRenderer* line = LineRend.get();
    if (!line) return;
    line->SetEnabled(true);
    line->SetPositionCount(2);
    const glm::vec3 p = transform().position();
    line->SetPosition(0, {p.x, p.y, 0.0f});
    line->SetPosition(1, pos);
}

void BallController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Collectable")) {
        if (HasCombo)
            if (Combo* combo = combo_.get()) combo->SeeCombo();
        HitFeedback();
        if (GameManager* gm = GameManager::instance.get()) gm->orbs += 1;
        if (CameraShake* shake = cameraShake_.get()) StartRoutine(shake->Shake(0.01f, 5.0f));
        // An orb pays back one launch; the saturating add holds the stock at INT_MAX rather than
        // overflowing.
        Launch = GameMath::SaturatingAdd(Launch, 1);
    } else if (hit.CompareTag("Death")) {
        Death();
    }
}

float BallController::HitPitch(int run) {
    // The factor is 2^(run/12): run 0 gives 1, run 7 about 1.5 and run 12 gives 2. The clamp holds
    // other values to that range.
    return StableMath::Exp2(static_cast<float>(std::clamp(run, 0, kHitRunSteps)) / 12.0f);
}

void BallController::HitFeedback() {
    // Real time, so a run reads the same whatever the slow motion does.
    const double now = Time::Current().unscaledTime();
    // A negative lastHit_ means no hit yet. Hits at 10.0, 10.5 and 11.2 seconds give runs 0, 1 and
    // 0, since the last gap of 0.7 exceeds 0.6.
    hitRun_ = lastHit_ >= 0.0 && now - lastHit_ <= kHitRunSeconds
                  ? std::min(hitRun_ + 1, kHitRunSteps)
                  : 0;
    lastHit_ = now;
    if (AudioManager* audio = AudioManager::instance.get())
        audio->Play("Destroy", HitPitch(hitRun_));
    Vibration::Current().Tick();
}

void BallController::Death() {
    // Two "Death" areas touched in the same step would otherwise end the run twice.
    if (gameObject().destroyed()) return;
    if (AudioLowPassFilter* filter = lowPass_.get()) filter->SetCutoffFrequency(300.0f);
    PlaySound("Destroy");
    if (GameManager* gm = GameManager::instance.get()) gm->Gameover();
    if (TimeManager* time = TimeManager::instance.get()) time->Stop();
    if (ChallengeManager* challenges = scene().FindObjectOfType<ChallengeManager>())
        challenges->UpdateChallenge();
    // Without a sprite the burst is white and the pop takes 0.25, the half width of a sprite 0.5
    // wide; doubled, both come to 0.5.
    const SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    const glm::vec4 colour = sprite ? sprite->color() : glm::vec4(1.0f);
    CreateCubeParticle::CreateCubeP(deathParticle, gameObject(), colour);
    // The death's flash and ring where the ball was, wider than an orb's: the board waits
    // for it before it dims the field.
    OrbPop::Spawn(scene(), transform().position(), colour,
                  kDeathPopScale * (sprite ? 0.5f * sprite->size().x : 0.25f));
    // Last, because the steps above still read the ball's position, sprite and object.
    scene().Destroy(gameObject());
}
