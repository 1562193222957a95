#pragma once
// GenericEvent: an argument-less event whose calls the level files wire
// (and code may add listeners to). It is the engine's Event with the two
// modes that say how often the interaction objects fire it.

#include "engine/level/codecs.h"
#include "engine/level/event.h"

namespace corvalt {

class GenericEvent : public eng::Event {
public:
    // How an activation fires its event.
    enum class eEventFireType : int { ONCE = 0, EVERYTIME = 1, TOGGLE = 2 };
    // How often a pickup's pick-up and put-back events fire.
    enum class eRepeatMode : int { ONETIME = 0, REPEAT = 1 };
};

using eEventFireType = GenericEvent::eEventFireType;
using eRepeatMode = GenericEvent::eRepeatMode;

}  // namespace corvalt

namespace eng {
// Written in level files exactly as an Event: [{target, op, arg}, ...].
template <>
struct FieldCodec<corvalt::GenericEvent> {
    static std::string typeName() { return FieldCodec<Event>::typeName(); }
    static void read(const Json& j, corvalt::GenericEvent& v, const ReadContext& ctx) {
        FieldCodec<Event>::read(j, v, ctx);
    }
    static Json write(const corvalt::GenericEvent&) { return Json::array(); }
};
}  // namespace eng
