#pragma once
// FrameTarget: where a frame is drawn. Without multisampling it is the
// window's own framebuffer; with it, a multisampled framebuffer of the
// window's size that resolve() copies into the window's, so the samples
// can change from one frame to the next without a new window. The
// renderer opens the frame with begin() and closes it with resolve().

#include "app/gl.h"

namespace corvalt::app {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Binds the framebuffer this frame draws into and answers its id. A
    // count above what the driver offers is lowered to it; 0 or 1 (or a
    // framebuffer the driver refuses) draw straight into the window.
    GLuint begin(int width, int height, int samples);
    // The multisampled frame into the window's framebuffer, left bound.
    void resolve();
    // The samples the last frame was drawn with (0 straight into the window).
    int samples() const { return drawn_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int drawn_ = 0;
    bool refused_ = false;  // the last size and count were refused; not asked again
};

}  // namespace corvalt::app
