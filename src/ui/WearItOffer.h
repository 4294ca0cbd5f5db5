// The offer a colour purchase leaves on the start screen: the colour just bought, its name and
// a "Wear it" button that puts it on the ball at once, as the customisation menu would. It
// goes by itself after a few seconds, when it is taken, or with the start screen.
#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

class Image;
class Text;

class WearItOffer : public Component {
  public:
    /// Seconds the offer stays when it is not taken (real time).
    static constexpr float kShowTime = 6.0f;

    /// The swatch of the colour and the line that names it; set with the scene.
    Ref<Image> Swatch;
    Ref<Text> Caption;

    /// Offers the colour `name` just bought.
    void Show(std::string_view name, glm::vec4 colour);
    /// The "Wear it" button: the ball wears the offered colour, saved as the customisation
    /// menu saves it; the offer goes.
    void WearIt();

    void Update() override;

  private:
    glm::vec4 colour_{1.0f};
    float age_ = 0.0f;
};
