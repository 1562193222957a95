/*
 * Names the data fields of two look-at records for the type registry and starts a scene load on
 * request. The records do no work here; only LoadExample acts.
 */
#include "effects/plain_records.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void BendingSegment::describe(eng::TypeBuilder<BendingSegment>& t) {
    // Each string is the field's registered name, separate from the member it points to, so
    // renaming a member does not change it.
    t.field("firstTransform", &BendingSegment::firstTransform)
        .field("lastTransform", &BendingSegment::lastTransform)
        .field("thresholdAngleDifference", &BendingSegment::thresholdAngleDifference)
        .field("bendingMultiplier", &BendingSegment::bendingMultiplier)
        .field("maxAngleDifference", &BendingSegment::maxAngleDifference)
        .field("maxBendingAngle", &BendingSegment::maxBendingAngle)
        .field("responsiveness", &BendingSegment::responsiveness)
        .field("angleH", &BendingSegment::angleH)
        .field("angleV", &BendingSegment::angleV)
        .field("dirUp", &BendingSegment::dirUp)
        .field("referenceLookDir", &BendingSegment::referenceLookDir)
        .field("referenceUpDir", &BendingSegment::referenceUpDir)
        .field("chainLength", &BendingSegment::chainLength);
}

void NonAffectedJoints::describe(eng::TypeBuilder<NonAffectedJoints>& t) {
    t.field("joint", &NonAffectedJoints::joint).field("effect", &NonAffectedJoints::effect);
}

void LoadExamples::describe(eng::TypeBuilder<LoadExamples>& t) { t.op("LoadExample", &LoadExamples::LoadExample); }

// The level name is passed on unchanged; the load is asynchronous, so the call does not wait for
// the new scene.
void LoadExamples::LoadExample(const std::string& level) { world().loadSceneAsync(level); }
