// The few building blocks every UI builder of the scene uses: a placed element, a label, a
// rounded card and a button on one.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Alignment.h"
#include "platform/ui/RectTransform.h"

class Button;
class GameObject;
class Image;
class MoneyRoll;
class Scene;
class Text;

class UiKit {
  public:
    UiKit() = delete;

    /// Light text on the dark field.
    static constexpr glm::vec4 kText{0.93f, 0.95f, 1.0f, 1.0f};
    static constexpr glm::vec4 kDimText{0.62f, 0.68f, 0.85f, 1.0f};

    /// Cards and sheets of the panels.
    static constexpr glm::vec4 kCard{0.09f, 0.11f, 0.23f, 0.96f};
    static constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.88f};
    static constexpr glm::vec4 kAccent{0.25f, 0.55f, 1.0f, 1.0f};
    static constexpr glm::vec4 kGold{1.0f, 0.80f, 0.32f, 1.0f};
    /// A held button's colour, as a multiple of its own.
    static constexpr glm::vec4 kPressedTint{1.6f, 1.6f, 1.45f, 1.0f};

    /// A rectangle of `size` whose pivot sits `position` away from one anchor point of its parent.
    static RectDef At(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                      glm::vec2 pivot = {0.5f, 0.5f});
    /// A child object with a rectangle.
    static GameObject& Element(Scene& scene, GameObject& parent, std::string name, RectDef rect);
    /// A child object with a rectangle and a text label.
    static Text& Label(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                       std::string text, float size, glm::vec4 colour = kText,
                       Alignment alignment = Alignment::MiddleCenter);
    /// A rounded image on `o` that lets the pointer through.
    static Image& Card(GameObject& o, glm::vec4 colour = kCard);
    /// A child object with a button on a rounded image of `colour`; the caller wires what it
    /// calls.
    static Button& ButtonObject(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                                glm::vec4 colour);
    /// A money label that can count to its amount: a hidden twin over it and the roll that
    /// drives the two.
    static MoneyRoll& Rolling(Scene& scene, Text& line);
};
