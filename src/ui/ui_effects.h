#pragma once
// UIEffects: the one fade component of the game. It sits on an interface
// group (the black full-screen panel, a menu screen, a message panel) and
// fades the group's opacity. Fading in also makes the group take touches at
// once; fading out, or a custom fade, lets them pass through at once.
//
// Fades run on scaled time: one started while the game is paused keeps its
// first alpha until time runs again (the touch switch applies at once).
// Fades in and out do not stop one another; a custom fade and TotalBlack
// stop every fade of the component first.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class CanvasGroup;
}

class UIEffects : public eng::Component {
public:
    static void describe(eng::TypeBuilder<UIEffects>& t);

    void awake() override;
    void start() override;

    // Blocks touches at once and fades alpha 0 -> 1 over a second.
    void DoFadeIn();
    // Lets touches through at once and fades alpha 1 -> 0 over a second.
    void DoFadeOut();
    // Stops every fade of this component, lets touches through, and fades
    // from `alphaini` to `alphaout` over `time` seconds.
    void DoCustomFade(float alphaini, float alphaout, float time);
    // Stops every fade and sets alpha to 1 at once (touch settings unchanged).
    void TotalBlack();
    // Stops every fade, lets touches through and sets alpha to 0 at once:
    // a screen that must be gone before the next fade in (a page turn).
    void HideNow();
    // One step of a fade driven from outside: alpha + 0.1.
    void CreaFadeMan();

    // The group's opacity (0 without a group).
    float alpha() const;
    void setAlpha(float a);

    eng::Ref<eng::CanvasGroup> canvasGroup;
    bool desactiva = false;
    bool degrada = false;

private:
    void setTouches(bool on);
    eng::Sequence SubeFade(float alphaStart, float alphaFinish, float time);
};
