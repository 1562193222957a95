#pragma once
// GraphicsSwitches: what the player's settings switch in the renderer, as
// the window hands them over (DisplaySettings) in the frame after they
// change. A renderer without the feature keeps the value and draws as
// before.

namespace corvalt::app {

class GraphicsSwitches {
public:
    virtual ~GraphicsSwitches() = default;
    // 0 low, 1 middle, 2 high.
    virtual void setQualityLevel(int level) = 0;
    // 0 none, 1 hard, 2 soft.
    virtual void setShadowQuality(int quality) = 0;
    // Samples per pixel of the frame; 0 or 1 for none.
    virtual void setMultisamples(int samples) = 0;
};

}  // namespace corvalt::app
