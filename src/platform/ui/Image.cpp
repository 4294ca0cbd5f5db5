/*
 * Cuts an image's rectangle down to its filled part, measured from the edge that the fill origin
 * picks.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

float Image::drawnFillAmount() const {
    // Tested first because std::clamp would pass NaN through.
    if (std::isnan(fillAmount_)) return 0.0f;
    return std::clamp(fillAmount_, 0.0f, 1.0f);
}

UiRect Image::FilledRect(const UiRect& rect) const {
    if (type_ != ImageType::Filled || fillMethod_ == FillMethod::Radial360) return rect;
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    // At width 200, fill 0.25 and origin 1, the rightmost 50 units remain.
    const float length = (rect.max[axis] - rect.min[axis]) * drawnFillAmount();
    UiRect out = rect;
    if (fillOrigin_ == 0)
        out.max[axis] = rect.min[axis] + length;
    else
        out.min[axis] = rect.max[axis] - length;
    return out;
}
