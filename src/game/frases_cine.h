#pragma once
// FrasesCine: numbered messages shown from a cinematic's timeline signals.
// The three kinds share one counter, so a timeline that calls Mesage, Hari,
// FinHari shows "cine1", "Hari2", "end1msg3".

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class FrasesCine : public eng::Component {
public:
    static void describe(eng::TypeBuilder<FrasesCine>& t);

    void Mesage();   // "cine" + n
    void Hari();     // "Hari" + n
    void FinHari();  // "end1msg" + n

    int numMsg = 0;

private:
    void show(const char* prefix);
};
