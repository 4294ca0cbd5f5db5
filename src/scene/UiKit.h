// The few building blocks every UI builder of the scene uses: a placed element and a label.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Alignment.h"
#include "platform/ui/RectTransform.h"

class GameObject;
class Scene;
class Text;

class UiKit {
  public:
    UiKit() = delete;

    /// Light text on the dark field.
    static constexpr glm::vec4 kText{0.93f, 0.95f, 1.0f, 1.0f};
    static constexpr glm::vec4 kDimText{0.62f, 0.68f, 0.85f, 1.0f};

    /// A rectangle of `size` whose pivot sits `position` away from one anchor point of its parent.
    static RectDef At(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                      glm::vec2 pivot = {0.5f, 0.5f});
    /// A child object with a rectangle.
    static GameObject& Element(Scene& scene, GameObject& parent, std::string name, RectDef rect);
    /// A child object with a rectangle and a text label.
    static Text& Label(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                       std::string text, float size, glm::vec4 colour = kText,
                       Alignment alignment = Alignment::MiddleCenter);
};
