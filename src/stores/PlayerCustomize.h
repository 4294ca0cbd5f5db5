// The ball's dress: grants the default colour and shape on the first start and puts the saved
// colour and shape on the ball's sprite, before its first frame and whenever a choice is made.
#pragma once

#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

class PlayerCustomize : public Component {
  public:
    static Ref<PlayerCustomize> instance;

    explicit PlayerCustomize(std::vector<Sprite> sprites = {}) : playerSprite(std::move(sprites)) {}

    /// The ball's shape pictures; a shape number indexes it.
    std::vector<Sprite> playerSprite;

    /// Saves "Blue" and "Circle" as owned when they are not yet.
    void Awake() override;
    /// Costumize, then ChangeShape.
    void Start() override;

    /// The saved colour, opaque, on the ball; the authored colour while none is saved, or
    /// when the saved one is not a colour (a damaged save).
    void Costumize();
    /// The saved shape on the ball; the authored sprite while none is saved, or when the
    /// saved number is not one of playerSprite's.
    void ChangeShape();
};
