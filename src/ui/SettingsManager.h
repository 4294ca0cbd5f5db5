// The settings panel's component: the volume level with its three bars, the graphics
// preference behind the glow's strength, and the tool tips. Volume and graphics are applied
// every frame from the fields, so a change shows at once; the store sees them only through
// Apply, after a control was pressed.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

class Button;
class PostVolume;

class SettingsManager : public Component {
  public:
    // Set with the scene.
    /// Carries the post-processing volume whose blend weight the preference sets.
    Ref<GameObject> GV;
    /// 0 to 3; the bars and every sound's volume follow it each frame.
    int volumeRocker = 3;
    /// 1 low end, 2 high end, 0 not chosen (the weight keeps its scene value).
    int prefrence = 0;
    /// 1 tool tips shown, 2 hidden.
    int Tool = 0;
    Ref<GameObject> rocker1;
    Ref<GameObject> rocker2;
    Ref<GameObject> rocker3;
    /// Its label becomes "Apply" once a control was pressed.
    Ref<Button> CloseButton;
    /// Carries one run-time handler, always the opposite of the tool tips' state.
    Ref<Button> CloseToolTip;
    /// The two graphics buttons; the one of the current preference shows as chosen.
    Ref<Button> LowEndButton;
    Ref<Button> HighEndButton;
    /// True once a control was pressed in this scene load: Apply saves from then on.
    bool isabuttonpressed = false;

    /// The saved values replace the fields; the tool tips open or close as saved.
    void Start() override;
    /// The bars and every sound's volume for `volumeRocker`, then the preference's weight.
    void Update() override;

    /// The menu sound; the close button now reads "Apply" and Apply will save.
    void bottonPressed();
    /// One level down, not below 0.
    void VolumeDown();
    /// One level up, not above 3.
    void VolumeUp();
    /// Weak glow (0.1).
    void LowEnd();
    /// Strong glow (0.5).
    void HighEnd();
    /// Shows the tool tips, with the menu sound; the tool-tip button now closes them.
    void OpenObjectList();
    /// Hides the tool tips, silently; the tool-tip button now opens them.
    void CloseObjectList();
    /// Saves all three values if a control was pressed, then closes the panel.
    void Apply();

  private:
    void SetWeight(float weight);
    static void SetLabel(Button* button, std::string_view text);

    /// Tints the graphics buttons for the preference, when it differs from the one shown.
    void ShowPreference();

    Ref<PostVolume> volume_;
    int shownPreference_ = -1;
};
