#include "session/ReplayRecorder.h"

#include <limits>

#include "content/Content.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputTap.h"
#include "platform/services/LocalAdClient.h"
#include "platform/storage/KeyValueStore.h"
#include "session/Loadout.h"
#include "session/ReplayCodec.h"

namespace {
// Five minutes of a busy run; a longer one grows the buffer a few times over its length.
constexpr size_t kRoom = 64u << 10;
}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, const Content& content, InputTap& tap)
    : engine_(engine),
      content_(content),
      tap_(tap),
      random_(dynamic_cast<SeededRandom*>(&engine.random())),
      ads_(dynamic_cast<const LocalAdClient*>(&engine.ads())) {
    payload_.reserve(kRoom);
    if (recording()) RunRecording::SetCurrent(this);
}

ReplayRecorder::~ReplayRecorder() {
    if (RunRecording::Current() == this) RunRecording::SetCurrent(nullptr);
}

std::string ReplayRecorder::SealAtGameOver() {
    const GameManager* gm = GameManager::instance.get();
    if (!recording() || !gm || !gm->isGameover) return {};
    // Everything a frame records entered the simulation before its game logic ran, so the
    // frame reads the same now as after it. Recorded and sealed, it is not recorded again.
    if (inRun_) Record();
    return lastRun_;
}

void ReplayRecorder::BeforeBuild() {
    if (random_) beforeBuild_ = random_->state();
}

void ReplayRecorder::Begin(uint64_t frame) {
    loads_ = engine_.scenes().loadCount();
    tap_.Clear();
    inRun_ = recording();
    if (!inRun_) return;
    start_.build = std::string(Replay::ThisBuild());
    start_.contentHash = content_.hash;
    start_.random = beforeBuild_;
    start_.clock = engine_.time().counters();
    start_.fixedRemainder = engine_.fixedClock().accumulated();
    start_.xp = XpBar::Xp;
    start_.burstStart = CreateCubeParticle::startAmount;
    start_.burstAdding = CreateCubeParticle::AddingAmount;
    start_.startFrame = frame;
    start_.startLoads = loads_;
    // The save as the run reads it: a daily run's hides what the player bought.
    start_.loadout = Loadout::Read(KeyValueStore::Current(), content_);
    start_.daily = DailyRun::date();
    start_.screenWidth = engine_.screen().width();
    start_.screenHeight = engine_.screen().height();
    start_.touchPath = engine_.input().isTouchPath();
    if (ads_) adShows_ = ads_->showCount();
    payload_.clear();
    ReplayCodec::WriteHeader(payload_, start_);
    cursor_ = ReplayCodec::Start(start_);
}

void ReplayRecorder::AfterFrame(uint64_t nextFrame) {
    if (inRun_) Record();
    tap_.Clear();
    if (engine_.scenes().loadCount() != loads_) Begin(nextFrame);
}

void ReplayRecorder::Record() {
    const std::vector<InputEvent>& events = tap_.taken();
    ReplayFrame f;
    f.delta = engine_.time().unscaledDeltaTime();
    f.held = engine_.time().held();
    f.touchPath = engine_.input().isTouchPath();
    f.screenWidth = engine_.screen().width();
    f.screenHeight = engine_.screen().height();
    // A frame with more events than a replay takes (a flood no player makes) keeps the
    // first ones; the run's replay then does not verify.
    f.events = static_cast<uint16_t>(std::min<size_t>(events.size(), Replay::kMaxEventsPerFrame));
    ReplayAdShow show;
    const bool began = ads_ && ads_->showCount() != adShows_;
    if (ads_) adShows_ = ads_->showCount();
    if (began) {
        f.adShow = true;
        show.number = adShows_;
        show.skippable = ads_->showSkippable();
        show.seconds = ads_->showSeconds();
    }
    ReplayCodec::WriteFrame(payload_, f, cursor_, events.data(), began ? &show : nullptr);
    const GameManager* gm = GameManager::instance.get();
    if (gm && gm->isGameover) Seal();
}

void ReplayRecorder::Seal() {
    inRun_ = false;
    lastLevel_ = GameManager::instance ? GameManager::instance->LevelCount : 0;
    lastRun_ = ReplayCodec::Seal(payload_, Replay::CanCompress());
    ++runs_;
}
