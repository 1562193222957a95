/*
 * start() hooks play() to the click event of the Button beside it, and play() asks the audio
 * service for the cue.
 */
#include "ui/simple_click.h"

#include "engine/audio/audio.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"

namespace corvalt {

void SimpleClick::describe(eng::TypeBuilder<SimpleClick>& t) {
    t.field("mouseDownSound", &SimpleClick::mouseDownSound);
}

void SimpleClick::start() {
    eng::Button* button = getComponent<eng::Button>();
    if (!button) {
        log().warning("SimpleClick:: '" + gameObject().name() + "' has no Button");
        return;
    }
    button->onClick.addListener(*this, [this] { play(); });
}

void SimpleClick::play() {
    // The name is read at each click, so a cue set after start() still counts; an empty one means
    // silence.
    if (mouseDownSound.empty()) return;
    if (eng::AudioCues* audio = world().services().audio) audio->playCue(mouseDownSound);
}

}  // namespace corvalt
