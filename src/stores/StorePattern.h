// What the three store pages share: the parts of an item button, the Buy button's one store
// action, the price check against the balance and the refusal, prices read back from the save,
// and emptying a page.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

class Component;
class GameObject;
class Image;
class Text;

/// The pieces of one copy of the item-button template.
struct ItemButtonParts {
    Button* button = nullptr;
    /// The first text label of the copy, the root first: the price or a state word.
    Text* label = nullptr;
    /// The image on the child that carries the `Test` marker.
    Image* icon = nullptr;
    /// The child that lays out the tick marks (upgrades only), or null.
    GameObject* grid = nullptr;
    /// The item's name, under the price; null when the template has none.
    Text* name = nullptr;
};

class StorePattern {
  public:
    StorePattern() = delete;

    /// The run-time handler purpose under which the Buy button holds its store action.
    static constexpr std::string_view kStoreAction = "StoreAction";

    /// A copy of the item-button template under a page's container, named `name` (scripted
    /// clicks find it by that name).
    static GameObject& Spawn(const ObjectTemplate& tmpl, GameObject& container, std::string name);
    /// The parts of `copy`; any the template lacks are null.
    static ItemButtonParts Parts(GameObject& copy);
    /// Shows `copy` as the selected item of its page and no sibling as selected.
    static void MarkSelected(GameObject& copy);

    /// Makes `action` the Buy button's one store action, replacing the one it held; no item
    /// shows as selected until a click selects one (OnSelect with the Buy button).
    static void SetAction(Button* buy, Button::Handler action);
    /// Shows as selected, on every store page, the item button of the item the Buy button
    /// would buy, and no other. Each page calls it when it has been built.
    static void ShowSelection(Button* buy);

    /// True when the saved balance, rounded to the cent as it is shown, covers `cost`; an equal
    /// balance does. A cost that is not a number of 0 or more, or a balance that is not a
    /// number, never does.
    static bool CanAfford(float cost);
    /// The refusal of a purchase: `idle` becomes the store action, the camera shakes for 0.1 s
    /// at magnitude 5 (a routine of `store`), `balenceLow` runs and the device vibrates.
    static void Refuse(Component& store, Button* buy, Button::Handler idle,
                       const Button::Handler& balenceLow);
    /// The checks every purchase starts with. An item that sells no more (`soldOut`: owned,
    /// or at its last level) puts the Buy button back on `idle` and runs it, charging nothing;
    /// a cost the balance does not cover is refused. True when the purchase may go ahead.
    static bool MayBuy(Component& store, Button* buy, bool soldOut, float cost,
                       const Button::Handler& idle, const Button::Handler& balenceLow);
    /// Takes `cost` off the saved balance, never leaving it below 0, and rings the till
    /// ("Purchase"): every purchase that goes through pays here.
    static void Pay(float cost);

    /// Selecting an item bought once (a colour, a gadget): `purchase` becomes the store
    /// action and `info` the information line.
    static void SelectOnce(Button* buy, Button::Handler purchase, std::string_view info);
    /// The purchase of an item bought once: the checks of MayBuy (`owned` sells no more), then
    /// the price paid and `name` saved under `name`, all in this frame so the save commits
    /// them together; the Buy button goes back to `idle`, the store closes and the balance
    /// shows again. True when the item was bought, for the store's own after-purchase step.
    static bool BuyOnce(Component& store, Button* buy, bool owned, float cost,
                        const std::string& name, const Button::Handler& idle,
                        const Button::Handler& balenceLow);

    /// An owned colour or gadget: "Sold!" in green on a button that takes no tap.
    static void ShowSold(const ItemButtonParts& parts);
    /// Gives `copy` the one click handler that selects its item: `select` runs, then the
    /// copy shows as selected. With `buy`, `select` has made the purchase of this item the
    /// Buy button's action: the button remembers the copy, so the highlight follows the
    /// action through the page being built again.
    static void OnSelect(GameObject& copy, const ItemButtonParts& parts, Button::Handler select,
                         Button* buy = nullptr);
    /// An item bought once (a colour, a gadget): "Sold!" when `owned`, else "$" and `price`
    /// with the handler that selects it for `buy`.
    static void OfferOnce(GameObject& copy, const ItemButtonParts& parts, bool owned, float price,
                          Button* buy, Button::Handler select);
    /// The information line: the idle action's "No item has been found", the refusal's
    /// "Balence is low".
    static void ShowIdle();
    static void ShowBalenceLow();
    /// True when the string saved under `name` is `name`: a colour or gadget owned.
    static bool Owns(std::string_view name);
    /// The real saved under `key`, or `fallback` (the price the content's rule gives) when the
    /// key does not hold a positive real (absent, another kind, 0, negative): a damaged save
    /// never sells an item for nothing, nor for a negative amount.
    static float SavedPrice(std::string_view key, float fallback);
    /// "$" and the price in general form ("$10", "$12.5").
    static std::string PriceLabel(float price);

    /// Destroys every child of `container` (at the end of the frame); null or empty is fine.
    static void Clear(GameObject* container);
};
