/*
 * Holds the steps the store pages and the customisation menu share: spawning item buttons,
 * highlighting one, arming the Buy button, and checking and taking payment. A selection passes
 * through OnSelect and SelectOnce to SetAction; a purchase passes through BuyOnce, which asks
 * MayBuy, then pays, records ownership and disarms the button. The state between those presses
 * lives on the Buy button, as its kStoreAction handler and the item name in its StoreSelection,
 * while balance and ownership live in the save.
 */
#include "stores/StorePattern.h"

#include <fmt/format.h>

#include <cmath>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "economy/CurrencyManager.h"
#include "game/CameraShake.h"
#include "platform/device/Vibration.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/StoreSelection.h"
#include "stores/Test.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

namespace {

// The highlight child of an item button; the template builds it inactive.
constexpr std::string_view kSelectedChild = "Selected";
constexpr std::string_view kNameChild = "Name";
constexpr glm::vec4 kSold{0.45f, 0.92f, 0.58f, 1.0f};

}  // namespace

// The copy becomes a child of `container` with no offset and no rotation. Its name has to be
// unique among the store pages, because ShowSelection compares names.
GameObject& StorePattern::Spawn(const ObjectTemplate& tmpl, GameObject& container,
                                std::string name) {
    GameObject& copy = container.scene().Instantiate(tmpl, glm::vec3(0.0f),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &container);
    copy.SetName(std::move(name));
    return copy;
}

// Collects the pieces of a spawned copy once, so callers need not know the template's layout. A
// piece the template lacks is left unset, which is why users of the result test each one.
ItemButtonParts StorePattern::Parts(GameObject& copy) {
    ItemButtonParts parts;
    parts.button = copy.GetComponent<Button>();
    parts.label = copy.GetComponentInChildren<Text>(true);
    // The Test component serves as a marker for the object whose Image is the icon.
    if (Test* marker = copy.GetComponentInChildren<Test>(true))
        parts.icon = marker->GetComponent<Image>();
    if (GridLayout* grid = copy.GetComponentInChildren<GridLayout>(true))
        parts.grid = &grid->gameObject();
    if (GameObject* name = copy.FindChild(kNameChild)) parts.name = name->GetComponent<Text>();
    return parts;
}

// Lights this copy and turns off its siblings, so one item per page is marked. It records nothing;
// store pages with a Buy button use ShowSelection instead.
void StorePattern::MarkSelected(GameObject& copy) {
    GameObject* page = copy.parent();
    if (!page) return;
    for (GameObject* item : page->children())
        if (GameObject* mark = item->FindChild(kSelectedChild)) mark->SetActive(item == &copy);
}

// Replaces what the Buy button does and forgets the selected item, so a highlight cannot outlast
// the action it stood for. A caller that wants an item lit must record it after this call, as
// OnSelect does.
void StorePattern::SetAction(Button* buy, Button::Handler action) {
    if (!buy) return;
    buy->SetHandler(kStoreAction, std::move(action));
    if (StoreSelection* selection = buy->GetComponent<StoreSelection>()) {
        selection->item.clear();
        ShowSelection(buy);
    }
}

// Redraws the highlights of all shop containers from the recorded name, so choosing on one page
// clears the mark on another. Without a Buy button, a StoreSelection or a recorded name, every
// mark goes off.
void StorePattern::ShowSelection(Button* buy) {
    const StoreSelection* selection = buy ? buy->GetComponent<StoreSelection>() : nullptr;
    const UiManager* ui = UiManager::instance.get();
    if (!ui) return;
    for (const Ref<GameObject>& page : ui->shopContainers) {
        if (!page) continue;
        for (GameObject* item : page->children()) {
            GameObject* mark = item->FindChild(kSelectedChild);
            if (!mark) continue;
            mark->SetActive(selection && !selection->item.empty() &&
                            item->name() == selection->item);
        }
    }
}

bool StorePattern::CanAfford(float cost) {
    // Money counts as the player sees it: sums of 32-bit reals drift off a whole cent (4.9999995
    // shows as "$5.00"; a price of 8.55 is stored a hair above), so the shown cents compare.
    // Rounding to even is how the "${0:F2}" text rounds an exact half. A value that is not a number
    // fails every comparison and so the check.
    const float balance = SaveManager::GetFloat(SaveKeys::Currency);
    // 4.9999995 gives 500 cents and so covers a price of 5, while 4.994 gives 499 and does not.
    // Widening to double first keeps the multiplication from adding a 32-bit rounding error of its
    // own.
    const auto cents = [](float money) {
        return std::nearbyint(static_cast<double>(money) * 100.0);
    };
    // A negative cost is turned down here too, since paying it would raise the balance.
    return cost >= 0.0f && cents(cost) <= cents(balance);
}

// Disarms the Buy button before showing the refusal, so another press shows the idle text until an
// item is selected again. The shake runs as a routine of the store component and is skipped when
// the scene has no CameraShake.
void StorePattern::Refuse(Component& store, Button* buy, Button::Handler idle,
                          const Button::Handler& balenceLow) {
    SetAction(buy, std::move(idle));
    if (CameraShake* shake = store.scene().FindObjectOfType<CameraShake>())
        store.StartRoutine(shake->Shake(0.1f, 5.0f));
    if (balenceLow) balenceLow();
    Vibration::Current().Vibrate();
}

// Ownership is tested before the balance, so an item already owned never draws a low-balance
// refusal.
bool StorePattern::MayBuy(Component& store, Button* buy, bool soldOut, float cost,
                          const Button::Handler& idle, const Button::Handler& balenceLow) {
    if (soldOut) {
        SetAction(buy, idle);
        // SetAction only stores the handler for later presses; this call shows the idle text for
        // the present one.
        if (idle) idle();
        return false;
    }
    if (!CanAfford(cost)) {
        Refuse(store, buy, idle, balenceLow);
        return false;
    }
    return true;
}

void StorePattern::ShowIdle() {
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Information("No item has been found");
}

void StorePattern::ShowBalenceLow() {
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Refusal("Balence is low");
}

void StorePattern::Pay(float cost) {
    const CurrencyManager* currency = CurrencyManager::instance.get();
    const float balance = currency ? currency->RemoveCurrency(cost)
                                   : SaveManager::GetFloat(SaveKeys::Currency) - cost;
    // A balance that covered the price only once rounded to the cent leaves less than half a
    // cent below zero: that is nothing left, not a debt shown as "$-0.00".
    SaveManager::SaveFloat(SaveKeys::Currency, balance < 0.0f ? 0.0f : balance);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Purchase");
}

// Arms the purchase and shows `info`; money moves only when the Buy button is pressed.
void StorePattern::SelectOnce(Button* buy, Button::Handler purchase, std::string_view info) {
    SetAction(buy, std::move(purchase));
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Information(info);
}

// Returns true only after a completed sale, which callers use to decide on their follow-up. An
// owned item and a refusal both return false with the balance untouched.
bool StorePattern::BuyOnce(Component& store, Button* buy, bool owned, float cost,
                           const std::string& name, const Button::Handler& idle,
                           const Button::Handler& balenceLow) {
    if (!MayBuy(store, buy, owned, cost, idle, balenceLow)) return false;
    // Has to be read before Pay overwrites the balance, because CountBalance is given the amount
    // from before the purchase.
    const float before = SaveManager::GetFloat(SaveKeys::Currency);
    Pay(cost);
    // The item's name is both key and value, the form Owns tests for.
    SaveManager::SaveString(name, name);
    // The store action would still buy this item: a press before the store is built again
    // (or before a reload 0.1 s away) must not charge for it a second time.
    SetAction(buy, idle);
    if (UiManager* ui = UiManager::instance.get()) {
        ui->OpenCloseShop(false);
        ui->UpdateCurrency();
        ui->CountBalance(before);
    }
    return true;
}

void StorePattern::ShowSold(const ItemButtonParts& parts) {
    if (parts.label) {
        parts.label->SetText("Sold!");
        parts.label->SetColour(kSold);
    }
    if (parts.button) parts.button->SetInteractable(false);
}

// Wires a press on the item. With a Buy button the selection is recorded there and shown across
// the pages; without one, only the item's own page is marked.
void StorePattern::OnSelect(GameObject& copy, const ItemButtonParts& parts, Button::Handler select,
                            Button* buy) {
    if (!parts.button) return;
    parts.button->AddListener(
        [item = Ref<GameObject>(&copy), select = std::move(select), buyButton = Ref<Button>(buy)] {
            // Must run before the name is recorded below: on a store page it leads to SetAction,
            // which clears the recorded item and would wipe a name set earlier.
            if (select) select();
            if (!item) return;
            Button* b = buyButton.get();
            if (!b) {
                MarkSelected(*item);
                return;
            }
            StoreSelection* selection = b->GetComponent<StoreSelection>();
            // The record is created on the first selection; until then SetAction finds none and
            // leaves the highlights alone.
            if (!selection) selection = &b->gameObject().AddComponent<StoreSelection>();
            selection->item = item->name();
            ShowSelection(b);
        });
}

// An owned item returns before OnSelect, so it has no handler as well as a disabled button.
void StorePattern::OfferOnce(GameObject& copy, const ItemButtonParts& parts, bool owned,
                             float price, Button* buy, Button::Handler select) {
    if (owned) {
        ShowSold(parts);
        return;
    }
    if (parts.label) parts.label->SetText(PriceLabel(price));
    OnSelect(copy, parts, std::move(select), buy);
}

// A key of that name holding any other text does not count as owned.
bool StorePattern::Owns(std::string_view name) { return SaveManager::GetString(name) == name; }

// Uses the saved price only when it is stored as a real, finite and above zero. A price stored as
// an integer, a zero or a negative one yields `fallback`.
float StorePattern::SavedPrice(std::string_view key, float fallback) {
    ValueKind kind{};
    if (!KeyValueStore::Current().KindOf(key, kind) || kind != ValueKind::Real) return fallback;
    const float price = SaveManager::GetFloat(key);
    return std::isfinite(price) && price > 0.0f ? price : fallback;
}

// Prints the shortest form without padding to cents: 7.5 becomes "$7.5".
std::string StorePattern::PriceLabel(float price) { return fmt::format("${}", price); }

// Destroys the container's children but keeps the container, so the page can be filled again.
void StorePattern::Clear(GameObject* container) {
    if (!container) return;
    for (GameObject* child : container->children()) container->scene().Destroy(*child);
}
