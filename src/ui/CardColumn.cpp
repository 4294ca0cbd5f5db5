/*
 * Places the cards from Top downward on enabling; a null or empty card takes up no height.
 */
#include "ui/CardColumn.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayout.h"

void CardColumn::OnEnable() {
    float top = Top;
    for (const Ref<RectTransform>& ref : Cards) {
        RectTransform* card = ref.get();
        if (!card) continue;
        // The cards are still hidden: their layouts have not run yet.
        if (VerticalLayout* lines = card->GetComponent<VerticalLayout>()) {
            lines->Arrange();
            if (lines->empty()) continue;
        }
        const float height = card->sizeDelta().y;
        // With top 200, height 100 and pivot 0.5, the pivot lands at 150; the next top is 100 less
        // Spacing.
        const float pivotY = top - (1.0f - card->pivot().y) * height;
        card->SetAnchoredPosition(glm::vec2(0.0f, pivotY) + ArrivalOffset);
        top -= height + Spacing;
    }
}
