/*
 * Binds a graphic to the RectTransform on its object, which the UI draws from; the first bound
 * keeps the place, a later one is only logged.
 */
#include "platform/ui/Graphic.h"

#include "platform/device/DebugLog.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    if (rect->graphic_ && rect->graphic_.get() != this) {
        Debug::Log("UI: '" + gameObject().name() + "' has two graphics; only the first is drawn");
        return;
    }
    rect->graphic_ = this;
}
