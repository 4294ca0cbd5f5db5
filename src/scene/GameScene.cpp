// The game scene: the managers, the camera rig, the ball, the field's borders and the UI, wired
// as the game logic expects them. Every number comes from the content.
//
// [SECTION] Managers and audio
// [SECTION] Camera rig
// [SECTION] Ball and field
// [SECTION] UI
#include "scene/GameScene.h"

#include <algorithm>
#include <cmath>

#include "art/GameShapes.h"
#include "art/SpaceBackdrop.h"
#include "ball/BallController.h"
#include "ball/BallTrail.h"
#include "common/SaveKeys.h"
#include "content/Content.h"
#include "economy/ChallengeManager.h"
#include "economy/CurrencyManager.h"
#include "economy/Rewards.h"
#include "game/CameraShake.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "game/LevelTransition.h"
#include "game/PlayerStats.h"
#include "game/TimeManager.h"
#include "hazards/DeathWall.h"
#include "orbs/CreateCubeParticle.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/PostVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GadgetField.h"
#include "scene/GameOverBoardBuilder.h"
#include "scene/HazardField.h"
#include "scene/MenuBuilder.h"
#include "scene/OrbField.h"
#include "scene/ServicesBuilder.h"
#include "scene/UiKit.h"
#include "services/Ads.h"
#include "services/LeaderBoardScreen.h"
#include "stores/CustomizeManager.h"
#include "stores/MoreFunItemManager.h"
#include "stores/PlayerCustomize.h"
#include "stores/Shop.h"
#include "stores/UpgradeHandler.h"
#include "stores/UpgradeManager.h"
#include "ui/AimStepBack.h"
#include "ui/AudioManager.h"
#include "ui/HitPopups.h"
#include "ui/LevelUpBeat.h"
#include "ui/MoneyRoll.h"
#include "ui/SettingsManager.h"
#include "ui/SideSpace.h"
#include "ui/StartTitle.h"
#include "ui/UiManager.h"
#include "ui/WearItOffer.h"

namespace {

// The start screen's information panel: a dark sheet over the field (text colours: UiKit).
// Under the start screen's words: the sky's own deep blue, most of the way to opaque.
constexpr glm::vec4 kTextShade{0.01f, 0.015f, 0.05f, 0.75f};
constexpr glm::vec4 kPanelColour{0.05f, 0.06f, 0.14f, 0.82f};
// The icons beside the launch count and the balance, and the no-launch toast.
constexpr glm::vec4 kStockColour{0.36f, 0.6f, 1.0f, 1.0f};
constexpr glm::vec4 kCoinColour{1.0f, 0.78f, 0.2f, 1.0f};
constexpr glm::vec4 kCoinMarkColour{0.45f, 0.28f, 0.0f, 1.0f};
constexpr glm::vec4 kToastColour{0.12f, 0.07f, 0.09f, 0.94f};
constexpr glm::vec4 kToastEdge{1.0f, 0.55f, 0.35f, 0.9f};

// [SECTION] Managers and audio

/// What the content sets once per session: the values that outlive a scene load, as the game
/// keeps them (an upgrade's burst bound, the step the first aim set) until the process ends.
void ApplySessionTunables(const Content& content) {
    const Tunables& t = content.tunables;
    Time::Current().SetFixedDeltaTime(t.time.fixedDeltaTime);
    CreateCubeParticle::SetSessionAmounts(t.burst.startAmount, t.burst.AddingAmount);
}

StorePages BuildStores(Scene& scene, const Content& content) {
    auto& colours = scene.CreateObject("Shop").AddComponent<Shop>(content.colours);
    auto& upgrades =
        scene.CreateObject("UpgradeManager").AddComponent<UpgradeManager>(content.upgrades);
    scene.CreateObject("UpgradeHandler").AddComponent<UpgradeHandler>();
    auto& gadgets =
        scene.CreateObject("MoreFunItemManager").AddComponent<MoreFunItemManager>(content.gadgets);
    return {colours, upgrades, gadgets};
}

/// Returns the post-processing volume's object, which the settings drive.
GameObject& BuildManagers(Scene& scene, const Content& content, ClipLibrary* clips) {
    std::vector<Sounds> sounds;
    sounds.reserve(content.sounds.size());
    for (const SoundEntry& e : content.sounds)
        sounds.push_back(Sounds{.name = e.name,
                                .clip = nullptr,
                                .Volume = e.Volume,
                                .pitch = e.pitch,
                                .sorce = nullptr,
                                .loop = e.loop});
    scene.CreateObject("AudioManager").AddComponent<AudioManager>(std::move(sounds), clips);
    scene.CreateObject("PlayerStats").AddComponent<PlayerStats>();
    scene.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();

    auto& time = scene.CreateObject("TimeManager").AddComponent<TimeManager>();
    time.SlowdownFactor = content.tunables.time.SlowdownFactor;
    time.SlowdownLength = content.tunables.time.SlowdownLength;

    auto& rewards = scene.CreateObject("Rewards").AddComponent<Rewards>();
    rewards.RewardAmount_1 = content.tunables.rewards.RewardAmount_1;
    rewards.RewardAmount_2 = content.tunables.rewards.RewardAmount_2;
    rewards.RewardAmount_3 = content.tunables.rewards.RewardAmount_3;
    rewards.RewardAmount_4 = content.tunables.rewards.RewardAmount_4;
    scene.CreateObject("Ads").AddComponent<Ads>();

    scene.CreateObject("LowPassFilter").AddComponent<AudioLowPassFilter>();
    GameObject& volume = scene.CreateObject("PostProcessVolume");
    volume.AddComponent<PostVolume>(content.tunables.postWeight);
    return volume;
}

// [SECTION] Camera rig

/// The rig carries the shake, the customisation pans and the follow camera; returns it.
GameObject& BuildCameraRig(Scene& scene, const Content& content) {
    const auto& cam = content.tunables.camera;
    GameObject& main = scene.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    auto& view = main.AddComponent<Camera>(cam.halfHeight);
    // A tall phone sees the play column as wide as the UI's column, borders and all, with
    // more sky above and below: the UI's reference aspect is the one the field is made for.
    const glm::vec2 column = CanvasDef{}.referenceResolution;
    view.SetFitAspect(column.x / column.y);
    // What the camera sees behind the field.
    main.AddComponent<SpaceBackdrop>(content.palette.background);

    GameObject& rig = scene.CreateObject("CameraRig");
    rig.transform().SetPosition({cam.CamStartPoint, 0.0f});
    // On the rig, so that the customisation pans, which move the rig, move the view that the
    // start screen's camera follows.
    GameObject& start = scene.CreateObject("CamStartPoint", &rig);
    start.transform().SetPosition({cam.CamStartPoint, 0.0f});
    auto& shake = rig.AddComponent<CameraShake>();
    shake.ZoomLength = cam.ZoomLength;
    auto& pans = rig.AddComponent<Animator>();
    // The view slides in most of the second before the customisation panel shows.
    pans.AddState({.name = "CamPanNormal",
                   .duration = 0.8f,
                   .tweens = {{.property = TweenProperty::Position,
                               .to = {cam.CamStartPoint, 0, 0},
                               .ease = Ease::InOut}}});
    pans.AddState({.name = "CamPanRight",
                   .duration = 0.8f,
                   .tweens = {{.property = TweenProperty::Position,
                               .to = {cam.CamStartPoint + cam.CustomizePan, 0, 0},
                               .ease = Ease::InOut}}});
    rig.AddComponent<LevelTransition>().CamStartPoint = &start;

    GameObject& follow = scene.CreateObject("FollowCamera", &rig);
    auto& camera = follow.AddComponent<FollowCamera>(cam.halfHeight);
    camera.SetFollow(&start.transform());
    // Flight reads faster with more of the way ahead in view.
    camera.SetLookAhead({.seconds = cam.lookAhead.seconds,
                         .limit = cam.lookAhead.limit,
                         .smoothing = cam.lookAhead.smoothing});
    return rig;
}

// [SECTION] Ball and field

GameObject& BuildBall(Scene& scene, const Content& content) {
    const auto& b = content.tunables.ball;
    GameObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
    ball.transform().SetPosition({b.position, 0.0f});
    ball.AddComponent<Rigidbody2D>(BodyDef{.mass = b.mass,
                                           .gravityScale = 0.0f,
                                           .linearDrag = b.linearDrag,
                                           .freezeRotation = true,
                                           .allowSleep = false,
                                           .continuous = true});
    ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = b.radius});
    ball.AddComponent<LineRenderer>(LineDef{.color = content.palette.aimLine}).SetEnabled(false);
    // The default shape, the one every player owns, until a saved choice dresses the ball.
    const Sprite shape = content.shapes.empty() ? Sprite{} : content.shapes.front().UnlockItem;
    ball.AddComponent<SpriteRenderer>(SpriteDef{.sprite = shape,
                                                .color = content.palette.ball,
                                                .size = glm::vec2(2.0f * b.radius),
                                                .order = 10});
    ball.AddComponent<BallController>().speed = b.speed;
    ball.AddComponent<BallTrail>();
    ball.AddComponent<PlayerCustomize>(content.playerSprite);
    return ball;
}

void BuildDeathBorders(Scene& scene, const Content& content) {
    const glm::vec4 danger = content.palette.deathBorder;
    for (const DeathArea& area : content.hazards.deathBorders) {
        GameObject& border = scene.CreateObject("DeathBorder");
        border.SetTag("Death");
        border.transform().SetPosition({area.position, 0.0f});
        border.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = area.size});
        // The wall's own colour shows as its rim; a dark core, stripes and a live edge cover
        // the rest.
        border.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kSquare, nullptr},
                                                      .color = danger,
                                                      .size = area.size,
                                                      .order = -5});
        // Across and along the wall, and the side the field lies on (the start point's side).
        const bool upright = area.size.x < area.size.y;
        const glm::vec2 along = upright ? glm::vec2(0, 1) : glm::vec2(1, 0);
        const glm::vec2 across(along.y, along.x);
        const float thick = upright ? area.size.x : area.size.y;
        const float length = upright ? area.size.y : area.size.x;
        const float side = glm::dot(area.position, across) > 0.0f ? -1.0f : 1.0f;
        const glm::vec2 toField = across * side;
        const auto sized = [&](float acrossSize, float alongSize) {
            return upright ? glm::vec2(acrossSize, alongSize) : glm::vec2(alongSize, acrossSize);
        };
        const auto part = [&](const char* name, GameObject& parent, glm::vec2 at, ShapeId shape,
                              glm::vec4 colour, glm::vec2 size, int order) -> SpriteRenderer& {
            GameObject& o = scene.CreateObject(name, &parent);
            o.transform().SetLocalPosition({at, 0.0f});
            return o.AddComponent<SpriteRenderer>(SpriteDef{
                .sprite = {shape, nullptr}, .color = colour, .size = size, .order = order});
        };
        const float core = 0.84f * thick;
        const glm::vec2 coreAt = -toField * (0.5f * (thick - core));
        part("WallCore", border, coreAt, BuiltinShapes::kSquare, {glm::vec3(danger) * 0.14f, 0.94f},
             sized(core, length), -4);

        auto& wall = border.AddComponent<DeathWall>();
        GameObject& stripes = scene.CreateObject("WallStripes", &border);
        wall.StripeAt = coreAt;
        wall.Along = along;
        wall.Length = length;
        wall.Spacing = 0.9f;
        // Turned by 45 degrees: a stripe reaches along the wall by half its two sides' sum
        // over the square root of two.
        const glm::vec2 stripe(0.5f * core, 0.12f);
        wall.StripeReach = 0.5f * (stripe.x + stripe.y) * 0.70710678f;
        // Enough for the whole wall in view; the wall places them where the view is.
        const int count =
            std::max(static_cast<int>(length / wall.Spacing),
                     static_cast<int>((length - 2.0f * wall.StripeReach) / wall.Spacing) + 1);
        const float angle = upright ? 45.0f : -45.0f;
        for (int i = 0; i < count; ++i) {
            const float at = -0.5f * length + wall.Spacing * (static_cast<float>(i) + 0.5f);
            SpriteRenderer& piece =
                part("WallStripe", stripes, coreAt + along * at, BuiltinShapes::kSquare,
                     {glm::vec3(danger), 0.45f}, sized(stripe.x, stripe.y), -3);
            piece.transform().SetAngleZ(angle);
            wall.Stripes.emplace_back(&piece);
        }
        const glm::vec2 edgeAt = toField * (0.5f * thick - 0.04f);
        wall.Edge = &part("WallEdge", border, edgeAt, BuiltinShapes::kSquare,
                          {glm::mix(glm::vec3(danger), glm::vec3(1.0f), 0.4f), 1.0f},
                          sized(0.08f, length), -2);
        // The glow in short overlapping pieces: one stretched along the whole wall would fade
        // toward its ends.
        constexpr float kGlowPiece = 3.0f;
        const int pieces = static_cast<int>(std::ceil(length / kGlowPiece));
        for (int i = 0; i < pieces; ++i) {
            const float at = -0.5f * length + kGlowPiece * (static_cast<float>(i) + 0.5f);
            wall.Glow.emplace_back(&part("WallGlow", border, edgeAt + along * at,
                                         BuiltinShapes::kGlow, {glm::vec3(danger), 0.5f},
                                         sized(1.1f, 2.2f * kGlowPiece), -6));
        }
    }
}

// [SECTION] UI

/// A panel that slides by `offset` and fades out in its closing state.
Animator& SlideAway(GameObject& panel, const char* state, glm::vec2 from, glm::vec2 offset) {
    auto& animator = panel.AddComponent<Animator>();
    animator.AddState({.name = state,
                       .duration = 0.3f,
                       .tweens = {{.property = TweenProperty::Position,
                                   .from = glm::vec4(from, 0, 0),
                                   .to = glm::vec4(from + offset, 0, 0),
                                   .ease = Ease::In},
                                  {.property = TweenProperty::Alpha, .to = glm::vec4(0.0f)}}});
    return animator;
}

/// The heads-up texts, which stay up for the whole run: the launch stock (a small ball beside
/// its count) and the level.
void BuildHud(Scene& scene, GameObject& canvas, UiManager& ui) {
    GameObject& stock = UiKit::Element(scene, canvas, "LaunchIcon",
                                       UiKit::At({0, 1}, {44, 44}, {40, -173}, {0, 1}));
    stock.AddComponent<Image>(ImageDef{.colour = kStockColour,
                                       .sprite = {BuiltinShapes::kCircle, nullptr},
                                       .raycastTarget = false});
    ui.LaunchText =
        &UiKit::Label(scene, canvas, "LaunchText", UiKit::At({0, 1}, {300, 90}, {96, -150}, {0, 1}),
                      "X3", 64, UiKit::kText, Alignment::MiddleLeft);
    ui.LevelText =
        &UiKit::Label(scene, canvas, "LevelText", UiKit::At({1, 1}, {360, 90}, {-40, -150}, {1, 1}),
                      "Level: 1", 52, UiKit::kText, Alignment::MiddleRight);
}

/// The start screen: the title and the hint, the start menu, and a save notice; closed when
/// the run begins.
void BuildStartScreen(Scene& scene, GameObject& canvas, UiManager& ui) {
    GameObject& start = UiKit::Element(scene, canvas, "GameStartPanel", RectDef::Stretch());
    SlideAway(start, "GameStartClose", {0, 0}, {0, 240});
    auto& fade = start.AddComponent<StartTitle>();
    // The title and the hint each keep a quiet zone: a soft shadow under them dims the orbs
    // and their glow behind, so the words stay in front of the field.
    const auto shade = [&](const char* name, glm::vec2 size, glm::vec2 at) {
        UiKit::Element(scene, start, name, UiKit::At({0.5f, 0.5f}, size, at))
            .AddComponent<Image>(ImageDef{.colour = kTextShade,
                                          .sprite = {GameShapes::Get().Shade, nullptr},
                                          .raycastTarget = false});
    };
    shade("TitleShade", {1250, 560}, {0, 370});
    shade("HintShade", {1150, 200}, {0, -145});
    fade.Labels.push_back(&UiKit::Label(
        scene, start, "Title", UiKit::At({0.5f, 0.5f}, {1000, 220}, {0, 420}), "orbfling", 170));
    fade.Labels.push_back(&UiKit::Label(scene, start, "Tagline",
                                        UiKit::At({0.5f, 0.5f}, {1000, 80}, {0, 280}),
                                        "fling the ball, burst the orbs", 46, UiKit::kDimText));
    // Between the ball's start and the challenge card, so the card never covers it.
    fade.Labels.push_back(
        &UiKit::Label(scene, start, "TapHint", UiKit::At({0.5f, 0.5f}, {1000, 80}, {0, -145}),
                      "press anywhere to aim, release to fling", 42, UiKit::kDimText));
    ui.GameStartPanel = &start;
    MenuBuilder::BuildStartMenu(scene, start, ui);

    // A save that could not be read or written is said once on the first start screen.
    const std::string_view notice = KeyValueStore::Current().startupNotice();
    if (!notice.empty() && SceneManager::Current().loadCount() <= 1)
        UiKit::Label(scene, start, "SaveNotice", UiKit::At({0.5f, 0.5f}, {980, 150}, {0, -260}),
                     std::string(notice), 34, {1.0f, 0.72f, 0.45f, 1.0f});
}

/// Between the title and the ball, after a colour purchase: the colour, its name and "Wear
/// it". On the start screen, clear of its rows of buttons, and leaving with it when the run
/// begins.
void BuildWearOffer(Scene& scene, GameObject& start, UiManager& ui) {
    GameObject& offer =
        UiKit::Element(scene, start, "WearItOffer", UiKit::At({0.5f, 0.5f}, {900, 150}, {0, 150}));
    UiKit::Card(offer);
    auto& wear = offer.AddComponent<WearItOffer>();
    GameObject& swatch =
        UiKit::Element(scene, offer, "WearItSwatch", UiKit::At({0, 0.5f}, {96, 96}, {80, 0}));
    wear.Swatch = &swatch.AddComponent<Image>(
        ImageDef{.sprite = {BuiltinShapes::kCircle, nullptr}, .raycastTarget = false});
    wear.Caption = &UiKit::Label(scene, offer, "WearItCaption",
                                 UiKit::At({0, 0.5f}, {420, 100}, {150, 0}, {0, 0.5f}), "", 46,
                                 UiKit::kText, Alignment::MiddleLeft);
    Button& button = UiKit::ButtonObject(
        scene, offer, "WearItButton", UiKit::At({1, 0.5f}, {260, 110}, {-150, 0}), UiKit::kAccent);
    button.AddListener([self = Ref<WearItOffer>(&wear)] {
        if (self) self->WearIt();
    });
    UiKit::Label(scene, button.gameObject(), "WearItLabel", RectDef::Stretch(), "Wear it", 52);
    offer.SetActive(false);
    ui.WearOffer = &wear;
}

/// Information at the bottom of the start screen: the balance, a coin beside it, the two
/// centred together.
void BuildBalanceCard(Scene& scene, GameObject& canvas, UiManager& ui) {
    GameObject& info = UiKit::Element(scene, canvas, "Gameinfo",
                                      UiKit::At({0.5f, 0}, {1000, 200}, {0, 60}, {0.5f, 0}));
    SlideAway(info, "GameinfoDown", {0, 60}, {0, -300});
    info.AddComponent<Image>(ImageDef{.colour = kPanelColour,
                                      .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                      .raycastTarget = false});
    GameObject& coin =
        UiKit::Element(scene, info, "Coin", UiKit::At({0.5f, 0.5f}, {76, 76}, {-150, 0}));
    coin.AddComponent<Image>(ImageDef{.colour = kCoinColour,
                                      .sprite = {BuiltinShapes::kCircle, nullptr},
                                      .raycastTarget = false});
    UiKit::Label(scene, coin, "CoinMark", RectDef::Stretch(), "$", 54, kCoinMarkColour);
    ui.CurrencyText = &UiKit::Label(scene, info, "CurrencyText",
                                    UiKit::At({0.5f, 0.5f}, {400, 200}, {50, 0}), "$0.00", 72);
    // A purchase counts the balance down to what is left.
    ui.CurrencyRoll = &UiKit::Rolling(scene, *ui.CurrencyText);
    ui.Gameinfo = &info;
    if (GameObject* start = ui.GameStartPanel.get()) BuildWearOffer(scene, *start, ui);
}

/// The toast shown when a press finds no launch left: a dark pill with a warm edge, the
/// message inside.
void BuildNoLaunchToast(Scene& scene, GameObject& canvas, UiManager& ui) {
    GameObject& pointer =
        UiKit::Element(scene, canvas, "Pointer", UiKit::At({0.5f, 0.5f}, {900, 120}, {0, -300}));
    pointer.AddComponent<Image>(ImageDef{.colour = kToastEdge,
                                         .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                         .raycastTarget = false});
    GameObject& pill = UiKit::Element(scene, pointer, "Toast", UiKit::At({0.5f, 0.5f}, {892, 112}));
    pill.AddComponent<Image>(ImageDef{.colour = kToastColour,
                                      .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                      .raycastTarget = false});
    UiKit::Label(scene, pill, "ToastText", RectDef::Stretch(),
                 "no launches left: hit an orb to earn one", 40, {1.0f, 0.86f, 0.7f, 1.0f});
    pointer.SetActive(false);
    ui.Pointer = &pointer;
}

/// The level-up banner, over the field's upper middle, clear until a level is reached.
void BuildLevelUpBanner(Scene& scene, GameObject& canvas) {
    GameObject& beat = UiKit::Element(scene, canvas, "LevelUpBeat",
                                      UiKit::At({0.5f, 0.5f}, {1000, 200}, {0, 330}));
    auto& banner = beat.AddComponent<Text>(
        TextDef{.text = "", .fontSize = 120, .colour = {1.0f, 0.9f, 0.35f, 0.0f}});
    auto& levelBeat = beat.AddComponent<LevelUpBeat>();
    levelBeat.Banner = &banner;
    if (GameObject* flash = scene.Find("BarFlash"))
        levelBeat.BarFlash = flash->GetComponent<Image>();
}

/// What each hit earned, over the field and under every panel; the labels are made once and
/// reused.
void BuildHitPopups(Scene& scene, GameObject& canvas) {
    GameObject& layer = UiKit::Element(scene, canvas, "HitPopups", RectDef::Stretch());
    auto& popups = layer.AddComponent<HitPopups>();
    popups.Layer = canvas.GetComponent<Canvas>();
    for (int i = 0; i < HitPopups::kLabels; ++i) {
        Text& label = UiKit::Label(scene, layer, "HitPopup", UiKit::At({0, 0}, {320, 80}), "", 56,
                                   UiKit::kGold);
        label.gameObject().SetActive(false);
        popups.Labels[static_cast<size_t>(i)] = &label;
    }
}

/// The start screen and the balance dim while the player aims.
void BuildAimStepBack(Scene& scene, GameObject& canvas, UiManager& ui) {
    auto& stepBack = canvas.AddComponent<AimStepBack>();
    if (GameObject* ball = scene.Find("Ball")) stepBack.Ball = ball->GetComponent<BallController>();
    for (GameObject* panel : {ui.GameStartPanel.get(), ui.Gameinfo.get()})
        if (panel) stepBack.Groups.push_back(&panel->AddComponent<CanvasGroup>());
}

/// Beside the play area on a wide window: the player's all-time figures and a few tips, on a
/// canvas of the whole window; hidden wherever they would not fit.
void BuildSideSpace(Scene& scene) {
    GameObject& layer = scene.CreateObject("SideCanvas");
    layer.AddComponent<RectTransform>(RectDef::Stretch());
    auto& canvas = layer.AddComponent<Canvas>();
    auto& side = layer.AddComponent<SideSpace>();
    side.Layer = &canvas;
    const auto card = [&](const char* name, float anchorX, float x,
                          const char* title) -> GameObject& {
        GameObject& o = UiKit::Element(
            scene, layer, name, UiKit::At({anchorX, 0.5f}, {SideSpace::kCardWidth, 640}, {x, 0}));
        UiKit::Card(o, {UiKit::kCard.r, UiKit::kCard.g, UiKit::kCard.b, 0.8f});
        UiKit::Label(scene, o, std::string(name) + "Title",
                     UiKit::At({0.5f, 1}, {560, 70}, {0, -70}), title, 44, UiKit::kDimText);
        o.SetActive(false);
        return o;
    };
    const float inset = SideSpace::kMargin + 0.5f * SideSpace::kCardWidth;
    GameObject& left = card("SideFigures", 0, inset, "YOUR ALL-TIME");
    const auto figure = [&](const char* caption, float y) {
        UiKit::Label(scene, left, std::string(caption) + "Caption",
                     UiKit::At({0.5f, 1}, {520, 60}, {0, y}), caption, 42, UiKit::kDimText);
        return &UiKit::Label(scene, left, std::string(caption) + "Value",
                             UiKit::At({0.5f, 1}, {520, 90}, {0, y - 70}), "0", 76, UiKit::kGold);
    };
    side.BestLevel = figure("best level", -170);
    side.OrbsBurst = figure("orbs burst", -330);
    side.Runs = figure("runs", -490);
    GameObject& right = card("SideTips", 1, -inset, "TIPS");
    const char* tips[] = {"every orb you hit\ngives a launch back",
                          "the glowing walls\nend the run",
                          "gadgets from the store\nchange the field"};
    for (int i = 0; i < 3; ++i)
        UiKit::Label(
            scene, right, "SideTip",
            UiKit::At({0.5f, 1}, {560, 120}, {0, -200.0f - 150.0f * static_cast<float>(i)}),
            tips[i], 42, UiKit::kText);
    side.Left = &left;
    side.Right = &right;
}

void BuildUi(Scene& scene, const Content& content, UiManager& ui, const StorePages& stores,
             SettingsManager& settings, LeaderBoardScreen& games, CustomizeManager& custom,
             ChallengeManager& challenges) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>(RectDef::Stretch());
    // The HUD keeps to the play area on screens wider than a phone.
    canvas.AddComponent<Canvas>(CanvasDef{.column = true});

    // Creation order is drawing order: each layer below covers the ones before it.
    BuildHud(scene, canvas, ui);
    BuildHitPopups(scene, canvas);
    BuildStartScreen(scene, canvas, ui);
    // The menus' panels, under the balance, so it shows while the store is open.
    MenuBuilder::BuildPanels(scene, canvas, ui, stores, settings, games, custom);
    BuildBalanceCard(scene, canvas, ui);
    BuildNoLaunchToast(scene, canvas, ui);
    BuildAimStepBack(scene, canvas, ui);
    BuildLevelUpBanner(scene, canvas);
    // The game-over board, the challenge display and the fader.
    GameOverBoardBuilder::Build(scene, canvas, ui, challenges);
    BuildSideSpace(scene);
    // The leaderboard screen, the banner and the advertisement's card, over everything.
    ServicesBuilder::Screens(scene, canvas, content, games);
}

/// The saved keys of what the store sells that change a run: a daily run plays without them.
std::vector<std::string> PurchaseKeys(const Content& content) {
    std::vector<std::string> keys;
    for (const Upgrade& u : content.upgrades) keys.push_back(u.UpgradeName);
    for (const MoreFunitems& g : content.gadgets) keys.push_back(g.ItemName);
    for (std::string_view key : SaveKeys::kPurchaseEffects) keys.emplace_back(key);
    return keys;
}

}  // namespace

void GameScene::Build(Scene& scene, const Content& content, ClipLibrary* clips) {
    // First: the random source and the save as the whole build must find them.
    DailyRun::BeginScene(PurchaseKeys(content));
    if (SceneManager::Current().loadCount() <= 1) ApplySessionTunables(content);
    GameObject& postVolume = BuildManagers(scene, content, clips);
    auto& settings = scene.CreateObject("SettingsManager").AddComponent<SettingsManager>();
    settings.GV = &postVolume;
    LeaderBoardScreen& games = ServicesBuilder::Managers(scene, content);
    const StorePages stores = BuildStores(scene, content);
    auto& custom = scene.CreateObject("CustomizeManager")
                       .AddComponent<CustomizeManager>(content.colours, content.shapes);
    GameObject& rig = BuildCameraRig(scene, content);
    GameObject& ball = BuildBall(scene, content);
    GadgetField::Build(scene, content, ball);
    OrbField::Build(scene, content, ball, rig);
    BuildDeathBorders(scene, content);
    HazardField::Build(scene, content);

    GameObject& uiObject = scene.CreateObject("UiManager");
    auto& ui = uiObject.AddComponent<UiManager>();
    // After the UI manager, so that it shows the ladder before its first frame.
    auto& challenges =
        scene.CreateObject("ChallengeManager").AddComponent<ChallengeManager>(content.challenges);
    BuildUi(scene, content, ui, stores, settings, games, custom, challenges);

    scene.CreateObject("GameManager").AddComponent<GameManager>().cv = &rig;
}
