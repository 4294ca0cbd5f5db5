#include "economy/CurrencyManager.h"

#include "game/GameMath.h"
#include "game/SaveManager.h"
#include "platform/storage/KeyValueStore.h"

Ref<CurrencyManager> CurrencyManager::instance;

void CurrencyManager::Awake() {
    if (!instance) instance = this;
}

void CurrencyManager::AddCurrency(float amount) {
    Currency += amount;
    const float balance = KeyValueStore::Current().HasKey("Currency")
                              ? SaveManager::GetFloat("Currency") + amount
                              : amount;
    SaveManager::SaveFloat("Currency", balance);
}

float CurrencyManager::RemoveCurrency(float amount) const {
    return SaveManager::GetFloat("Currency") - amount;
}

float CurrencyManager::ReturnCurrency() const { return SaveManager::GetFloat("Currency"); }

float CurrencyManager::MathCurrency(float amount, int orbs) {
    return GameMath::RoundToHundredths(amount) * static_cast<float>(orbs) * 0.25f;
}
