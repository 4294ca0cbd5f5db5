/*
 * Names UTC days, turns a name into a seed, and makes a single scene load a daily run. Request
 * only stores the date; BeginScene takes it, removes any earlier mask, then reseeds the random
 * source and puts a masked store in front of the current one. The old mask has to go first, or the
 * new one would be built on a store about to be destroyed.
 */
#include "game/DailyRun.h"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "common/SaveKeys.h"
#include "platform/device/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MaskedStore.h"

std::string DailyRun::requested_;
std::string DailyRun::date_;
std::unique_ptr<MaskedStore> DailyRun::mask_;

std::string DailyRun::Date(int64_t unixSeconds) {
    // The civil date of a day count (H. Hinnant's algorithm): the browser's library has no
    // calendar types yet.
    const int64_t z = (unixSeconds >= 0 ? unixSeconds : unixSeconds - 86399) / 86400 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, which puts the leap day last. 1 January 1970 has doy 306 and mp 10,
    // giving day 1, month 1 and a year raised by one.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::string DailyRun::Today() {
    using namespace std::chrono;
    return Date(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string DailyRun::BoardId(std::string_view date) { return "daily-" + std::string(date); }

uint64_t DailyRun::Seed(std::string_view date) {
    // FNV-1a of the day's name: neighbouring days get unrelated fields.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : date) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void DailyRun::Request(std::string date) { requested_ = std::move(date); }

void DailyRun::BeginScene(const std::vector<std::string>& purchases) {
    // Taking the request also clears it, so the following load is ordinary again.
    date_ = std::exchange(requested_, {});
    Unmask();
    if (date_.empty()) return;
    if (auto* seeded = dynamic_cast<SeededRandom*>(&Random::Current())) seeded->Seed(Seed(date_));
    mask_ = std::make_unique<MaskedStore>(KeyValueStore::Current(), purchases);
    KeyValueStore::SetCurrent(mask_.get());
}

void DailyRun::Unmask() {
    if (!mask_) return;
    // Only while it is still the store in use: an engine made since has put its own there.
    if (&KeyValueStore::Current() == mask_.get()) KeyValueStore::SetCurrent(&mask_->below());
    mask_.reset();
}

int DailyRun::SavedBest(std::string_view date) {
    const KeyValueStore& store = KeyValueStore::Current();
    return store.GetString(SaveKeys::DailyDate) == date ? store.GetInt(SaveKeys::DailyLevel) : 0;
}

void DailyRun::Reset() {
    requested_.clear();
    date_.clear();
    Unmask();
}
