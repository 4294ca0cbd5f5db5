// The gadget switches: when a scene starts, each gadget the player owns switches its content on
// (the combo finder on the ball, 200 extra orbs, the nebula launchers, the teleport pads with
// their manager). Nothing is ever switched off: the scene starts with all of it off.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "stores/MoreFunitems.h"

class CollectableSpawnManager;

class MoreFunItemsHandler : public Component {
  public:
    /// What "More Orbs???" saves as "MoreOrbs": the orbs it adds to the field.
    static constexpr int kExtraOrbs = 200;
    static constexpr std::string_view kMoreOrbsGadget = "More Orbs???";

    /// The gadgets, taken from the gadget shop before the first frame.
    std::vector<MoreFunitems> MFI;
    /// Set with the scene: the teleport manager's object (inactive) and the two gadget
    /// spawners (disabled).
    Ref<GameObject> Telelportmanager;
    Ref<CollectableSpawnManager> CSM_Teleport;
    Ref<CollectableSpawnManager> CSM_Nublua;

    /// Takes the gadget list and switches the owned gadgets on. Runs before the orb spawner
    /// lays out, so the first scene after buying "More Orbs???" has the extra orbs.
    void Start() override;
    /// Switches on the content of every owned gadget; harmless to repeat.
    void CheckForChange();
};
