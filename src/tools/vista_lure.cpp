#include "tools/vista_lure.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "tools/tools_links.h"

namespace corvalt {

void VistaLure::describe(eng::TypeBuilder<VistaLure>& t) { t.field("onSeen", &VistaLure::onSeen); }

void VistaLure::awake() {
    if (auto* box = getComponent<eng::BoxCollider>())
        box->setTrigger(true);
    else
        log().error("VistaLure:: '" + gameObject().name() + "' has no BoxCollider; no lure is seen in it");
}

// Stays rather than the entry: a doll thrown in is tagged only when it
// lands, mostly after it has crossed into the zone.
void VistaLure::onTriggerStay(eng::Collider& other) {
    if (!other.gameObject().compareTag("LureDoll")) return;
    if (!toolslinks::runFlag(toolslinks::RunFlag::lureInPose)) {
        visto = false;  // in hand again
        return;
    }
    if (visto) return;
    visto = true;
    eng::trace(world().services(), "tools", gameObject().name() + " sees the lure");
    onSeen.invoke();
}

void VistaLure::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("LureDoll")) visto = false;
}

}  // namespace corvalt
