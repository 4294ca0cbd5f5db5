// Builds small UI trees for tests and benchmarks: a canvas and elements placed by their
// bottom-left corner and size in canvas units (on the default 1080 × 1920 screen, one canvas
// unit is one pixel).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ui_test {

/// A component the test has just built: a missing one stops the run with a message.
template <class T>
T& Must(T* component) {
    if (!component) {
        std::fputs("ui_test: a component the test built is missing\n", stderr);
        std::abort();
    }
    return *component;
}

/// A box with its bottom-left corner at `corner` of the parent's rectangle.
inline RectDef Box(glm::vec2 corner, glm::vec2 size) {
    return {.anchorMin = glm::vec2(0.0f),
            .anchorMax = glm::vec2(0.0f),
            .pivot = glm::vec2(0.0f),
            .size = size,
            .position = corner};
}

inline GameObject& AddCanvas(Scene& scene, CanvasDef def = {}, std::string name = "Canvas") {
    GameObject& o = scene.CreateObject(std::move(name));
    o.AddComponent<RectTransform>(RectDef::Stretch());
    o.AddComponent<Canvas>(def);
    return o;
}

inline GameObject& AddElement(Scene& scene, GameObject& parent, std::string name, RectDef rect) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<RectTransform>(rect);
    return o;
}

inline GameObject& AddImage(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                            ImageDef image = {}) {
    GameObject& o = AddElement(scene, parent, std::move(name), rect);
    o.AddComponent<Image>(std::move(image));
    return o;
}

/// An image with a button on it.
inline Button& AddButton(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                         std::function<void()> onClick = nullptr) {
    GameObject& o = AddImage(scene, parent, std::move(name), rect);
    return o.AddComponent<Button>(std::move(onClick));
}

}  // namespace ui_test
