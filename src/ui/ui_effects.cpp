/*
 * Drives the opacity and touch switches of one CanvasGroup, which awake() looks up and the other
 * methods share. The fades set touches at once and leave alpha to the SubeFade sequence, which
 * writes it frame by frame; TotalBlack and HideNow write it directly. Without a group the setters
 * do nothing and alpha() reads 0.
 */
#include "ui/ui_effects.h"

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

void UIEffects::describe(eng::TypeBuilder<UIEffects>& t) {
    t.field("desactiva", &UIEffects::desactiva)
        .field("degrada", &UIEffects::degrada)
        .op("DoFadeIn", &UIEffects::DoFadeIn)
        .op("DoFadeOut", &UIEffects::DoFadeOut)
        .op("TotalBlack", &UIEffects::TotalBlack)
        .op("HideNow", &UIEffects::HideNow)
        .op("CreaFadeMan", &UIEffects::CreaFadeMan);
}

void UIEffects::awake() {
    canvasGroup = getComponent<eng::CanvasGroup>();
    if (!canvasGroup)
        log().warning("UIEffects:: '" + gameObject().name() + "' has no CanvasGroup; its fades change nothing.");
}

void UIEffects::start() {
    degrada = false;
    // A group marked desactiva starts invisible and lets touches through.
    if (desactiva) {
        setAlpha(0.0f);
        setTouches(false);
    }
}

float UIEffects::alpha() const {
    const eng::CanvasGroup* g = canvasGroup.get();
    return g ? g->alpha : 0.0f;
}

void UIEffects::setAlpha(float a) {
    if (eng::CanvasGroup* g = canvasGroup.get()) g->SetAlpha(a);
}

void UIEffects::setTouches(bool on) {
    if (eng::CanvasGroup* g = canvasGroup.get()) {
        g->blocksRaycasts = on;
        g->interactable = on;
    }
}

void UIEffects::DoFadeIn() {
    setTouches(true);
    startSequence("SubeFade", SubeFade(0.0f, 1.0f, 1.0f));
}

void UIEffects::DoFadeOut() {
    setTouches(false);
    startSequence("SubeFade", SubeFade(1.0f, 0.0f, 1.0f));
}

void UIEffects::DoCustomFade(float alphaini, float alphaout, float time) {
    // Older fades must stop first, or they would go on writing alpha against the new one.
    stopAllSequences();
    setTouches(false);
    startSequence("SubeFade", SubeFade(alphaini, alphaout, time));
}

void UIEffects::TotalBlack() {
    stopAllSequences();
    setAlpha(1.0f);
}

void UIEffects::HideNow() {
    stopAllSequences();
    setTouches(false);
    setAlpha(0.0f);
}

void UIEffects::CreaFadeMan() { setAlpha(alpha() + 0.1f); }

// Moves alpha in a straight line: from 1 to 0 over 1 second, it is 0.75 at t = 0.25. With a time
// of 0 or less the loop is skipped and the final alpha is set at once.
eng::Sequence UIEffects::SubeFade(float alphaStart, float alphaFinish, float time) {
    float t = 0.0f;
    while (t < time) {
        setAlpha(alphaStart + eng::clamp01(t / time) * (alphaFinish - alphaStart));
        co_await eng::nextFrame();
        t += world().time().deltaTime;
    }
    // The loop's last write falls short of the end, so the exact value is set here.
    setAlpha(alphaFinish);
}
