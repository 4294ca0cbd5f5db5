// The settings panel's name field: the name the games service shows on its boards, changed
// by typing a new one. The service's refusal is said in words under it, and the field goes
// back to the name the service keeps.
#pragma once

#include <string>

#include "platform/scene/Component.h"

class Text;
class TextField;

class PlayerNameField : public Component {
  public:
    // Set with the scene.
    Ref<TextField> Field;
    Ref<Text> Status;

    /// The service's name, each time the panel opens (it may have changed: a registration
    /// finishing names the player).
    void OnEnable() override;
    void Start() override;

    /// Sends a kept draft to the service.
    void Submit(const std::string& name);

  private:
    void Say(const std::string& words);
    void ShowServiceName();
};
