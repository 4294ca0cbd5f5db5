// The level-up moment: a "Level N" banner that pops in over the field and fades, a white flash
// over the experience bar, and a chime. It watches the run's level rather than being called, so
// the level-up itself stays the game manager's; the new batch of orbs blooms in on its own.
#pragma once

#include "platform/scene/Component.h"

class Image;
class Text;

class LevelUpBeat : public Component {
  public:
    /// Seconds the banner stays, and the bar's flash lasts (real time: a level reached while
    /// aiming still shows at full pace).
    static constexpr float kBannerTime = 1.3f;
    static constexpr float kFlashTime = 0.45f;

    /// The banner's label and the flash drawn over the bar, set with the scene.
    Ref<Text> Banner;
    Ref<Image> BarFlash;

    void Start() override;
    void Update() override;

    /// The banner's scale and alpha `t` seconds after the level-up.
    struct Look {
        float scale, alpha;
    };
    static Look BannerAt(float t);

  private:
    int shownLevel_ = 0;
    float age_ = -1.0f;
};
