// What fills the screen behind the world: a picture painted once per screen size, and what
// moves over it every frame (a star field, say). A game derives its own backdrop from this;
// a frame with none live is cleared to black.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/DrawCommand.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/RenderSet.h"
#include "platform/scene/Component.h"

class BackdropRenderer : public Component {
  public:
    ~BackdropRenderer() override;

    /// The backdrop a frame shows: the most recently enabled one still enabled, or nullptr.
    static BackdropRenderer* Live();
    void OnEnable() override;
    void OnDisable() override;
    RenderSetSlot& renderSlot() { return slot_; }

    /// An opaque `width` x `height` picture. A renderer paints it again only when the screen's
    /// size or paintKey() changes, so it may be slow.
    virtual SpriteTexture Paint(int width, int height) const = 0;
    /// Changes whenever Paint would paint something else (and only then).
    virtual uint64_t paintKey() const = 0;
    /// Adds what is drawn over the picture this frame to `out`, in screen pixels; every frame,
    /// so it must not allocate beyond the list's own growth.
    virtual void Decorate(const ComposerView& view, std::vector<DrawCommand>& out) const;

  private:
    static RenderSet<BackdropRenderer>& LiveSet();

    RenderSetSlot slot_;
};
