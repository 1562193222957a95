#pragma once
// ControladorCinemas: hides a control panel while its timeline plays and
// shows it again when the timeline stops.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class TimelineDirector;
}

class ControladorCinemas : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ControladorCinemas>& t);

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Plays its director.
    void StartTimeline();

    eng::Ref<eng::TimelineDirector> director;
    eng::Ref<eng::GameObject> controlPanel;

private:
    void subscribe();
    void unsubscribe();
    int playedId_ = 0;
    int stoppedId_ = 0;
    eng::Ref<eng::TimelineDirector> subscribed_;
};
