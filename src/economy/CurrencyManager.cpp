/*
 * Adds to, reads and prices money against the balance in the save, which is read afresh on each
 * call.
 */
#include "economy/CurrencyManager.h"

#include "common/GameMath.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/storage/KeyValueStore.h"

Ref<CurrencyManager> CurrencyManager::instance;

void CurrencyManager::Awake() {
    if (!instance) instance = this;
}

void CurrencyManager::AddCurrency(float amount) {
    // A running sum of its own; the saved balance is worked out separately below.
    Currency += amount;
    const float balance = KeyValueStore::Current().HasKey(SaveKeys::Currency)
                              ? SaveManager::GetFloat(SaveKeys::Currency) + amount
                              : amount;
    SaveManager::SaveFloat(SaveKeys::Currency, balance);
}

float CurrencyManager::RemoveCurrency(float amount) const {
    // Can come out negative, and it is up to the caller to save it.
    return SaveManager::GetFloat(SaveKeys::Currency) - amount;
}

float CurrencyManager::ReturnCurrency() const { return SaveManager::GetFloat(SaveKeys::Currency); }

// For example, 0.126 with 10 orbs becomes 0.13 × 10 × 0.25 = 0.325.
float CurrencyManager::MathCurrency(float amount, int orbs) {
    return GameMath::RoundToHundredths(amount) * static_cast<float>(orbs) * 0.25f;
}
