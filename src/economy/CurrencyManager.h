// The one way money enters the saved balance; it keeps no copy of the balance, so a payout,
// a purchase and the display never disagree.
#pragma once

#include "platform/scene/Component.h"

class CurrencyManager : public Component {
  public:
    static Ref<CurrencyManager> instance;

    /// Sum added through AddCurrency since this component was created.
    float Currency = 0.0f;

    void Awake() override;
    /// Raises the saved "Currency" by amount (the amount itself when the key is absent).
    void AddCurrency(float amount);
    /// The saved balance minus amount; writes nothing.
    float RemoveCurrency(float amount) const;
    /// The saved balance.
    float ReturnCurrency() const;
    /// amount in whole hundredths (ties to even) × orbs × 0.25, in single precision.
    static float MathCurrency(float amount, int orbs);
};
