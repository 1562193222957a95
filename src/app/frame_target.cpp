/*
 * Keeps one multisampled framebuffer and rebuilds it when the size or the sample count changes.
 * begin() picks between it and framebuffer 0 and notes the choice in drawn_, which resolve() reads
 * to know whether there is anything to copy. A GL context must be current for both, and for the
 * destructor.
 */
#include "app/frame_target.h"

#include <algorithm>

namespace corvalt::app {

FrameTarget::~FrameTarget() { release(); }

void FrameTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed so that a second release deletes nothing and begin() sees that it must build.
    fbo_ = color_ = depth_ = 0;
}

GLuint FrameTarget::begin(int width, int height, int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    const bool same = width == width_ && height == height_ && samples == samples_;
    if (samples < 2 || (same && refused_)) {
        drawn_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return 0;
    }
    if (!same || !fbo_) {
        release();
        // Stored before the driver is asked, so a refusal is remembered for exactly this size and
        // count; a resize makes `same` false and asks again.
        width_ = width;
        height_ = height;
        samples_ = samples;
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        refused_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        if (refused_) {
            release();
            drawn_ = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    drawn_ = samples_;
    return fbo_;
}

void FrameTarget::resolve() {
    if (!drawn_ || !fbo_) return;
    // The interface's clipping would clip the copy too.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // GL copies a multisampled source only between rectangles of equal size, so the target must
    // match the window.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace corvalt::app
