#include "scene/UiKit.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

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
