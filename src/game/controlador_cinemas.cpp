/*
 * Keeps a panel object switched off while a timeline director plays and on again once it stops, by
 * listening to the director's played and stopped events. The subscription is made in awake, or in
 * start when awake found no director, and is undone on destroy.
 */
#include "game/controlador_cinemas.h"

#include "engine/anim/timeline.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

void ControladorCinemas::describe(eng::TypeBuilder<ControladorCinemas>& t) {
    t.field("director", &ControladorCinemas::director)
        .field("controlPanel", &ControladorCinemas::controlPanel)
        .op("StartTimeline", &ControladorCinemas::StartTimeline);
}

void ControladorCinemas::awake() {
    if (director) subscribe();
}

// A director set after creation (from code) is taken up before the first frame.
void ControladorCinemas::start() {
    if (!subscribed_) subscribe();
}

void ControladorCinemas::onDestroy() { unsubscribe(); }

void ControladorCinemas::subscribe() {
    eng::TimelineDirector* d = director.get();
    if (d == nullptr) {
        log().info("ControladorCinemas: sin director");
        return;
    }
    // The director listened to is kept apart from the public field, so unsubscribe removes the ids
    // from the director that gave them, even if the field has been changed since.
    subscribed_ = director;
    // The panel is looked up at each call: the level may replace it.
    playedId_ = d->played.addListener(*this, [this] {
        if (controlPanel) controlPanel->setActive(false);
    });
    stoppedId_ = d->stopped.addListener(*this, [this] {
        if (controlPanel) controlPanel->setActive(true);
    });
}

void ControladorCinemas::unsubscribe() {
    if (eng::TimelineDirector* d = subscribed_.get()) {
        d->played.removeListener(playedId_);
        d->stopped.removeListener(stoppedId_);
    }
    subscribed_ = {};
}

void ControladorCinemas::StartTimeline() {
    if (eng::TimelineDirector* d = director.get()) {
        d->play();
    } else {
        log().info("ControladorCinemas: sin director");
    }
}
