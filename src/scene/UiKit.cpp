/*
 * Turns short descriptions into scene objects for the UI builders. Label and ButtonObject start
 * from Element, which creates the child and its rectangle, and then add their own components; Card
 * only adds an image to an object that already exists. Nothing is kept here: callers get
 * references to components that belong to their objects.
 */
#include "scene/UiKit.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/MoneyRoll.h"

// Both anchors are the same point, so `size` is the real size and does not stretch with the
// parent.
RectDef UiKit::At(glm::vec2 anchor, glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
    return {.anchorMin = anchor,
            .anchorMax = anchor,
            .pivot = pivot,
            .size = size,
            .position = position};
}

GameObject& UiKit::Element(Scene& scene, GameObject& parent, std::string name, RectDef rect) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<RectTransform>(rect);
    return o;
}

Text& UiKit::Label(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                   std::string text, float size, glm::vec4 colour, Alignment alignment) {
    GameObject& o = Element(scene, parent, std::move(name), rect);
    return o.AddComponent<Text>(TextDef{
        .text = std::move(text), .fontSize = size, .colour = colour, .alignment = alignment});
}

Image& UiKit::Card(GameObject& o, glm::vec4 colour) {
    return o.AddComponent<Image>(ImageDef{.colour = colour,
                                          .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                          .raycastTarget = false});
}

Button& UiKit::ButtonObject(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                            glm::vec4 colour) {
    GameObject& o = Element(scene, parent, std::move(name), rect);
    // Unlike Card, this leaves `raycastTarget` at its default, as the button needs the pointer.
    o.AddComponent<Image>(
        ImageDef{.colour = colour, .sprite = {BuiltinShapes::kRoundedSquare, nullptr}});
    Button& button = o.AddComponent<Button>();
    // Held, the button lights up rather than darkens: on the game's dark cards a darker shade
    // would not show.
    button.pressedTint = kPressedTint;
    return button;
}

// The twin copies the line's font size, colour and alignment at this moment, so style the line
// first.
MoneyRoll& UiKit::Rolling(Scene& scene, Text& line) {
    GameObject& owner = line.gameObject();
    Text& twin = Label(scene, owner, owner.name() + "Roll", RectDef::Stretch(), "", line.fontSize(),
                       line.colour(), line.alignment());
    twin.gameObject().SetActive(false);
    auto& roll = owner.AddComponent<MoneyRoll>();
    roll.Line = &line;
    roll.Twin = &twin;
    return roll;
}
