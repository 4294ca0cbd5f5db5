#include "game/TimeManager.h"

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"

Ref<TimeManager> TimeManager::instance;

void TimeManager::Awake() {
    if (KeyValueStore::Current().HasKey(SaveKeys::Sm))
        SlowdownFactor -= SaveManager::GetFloat(SaveKeys::Sm);
    if (!instance) instance = this;
}

void TimeManager::SlowMotion() {
    // A slow-motion bonus that takes the factor to 0 or past it means "no slow motion": a
    // negative time scale does not exist, and a frozen game could not be aimed in.
    if (SlowdownFactor <= 0.0f) return;
    Time& time = Time::Current();
    time.SetTimeScale(SlowdownFactor);
    // Physics keeps stepping 50 times per second of real time while slowed.
    time.SetFixedDeltaTime(time.timeScale() * 0.02f);
}

void TimeManager::Stop() { Time::Current().SetTimeScale(1.0f); }
