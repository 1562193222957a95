#pragma once
// RotateLoop: a prop that turns for ever (fans, a spinning light). After a
// second's wait it turns each frame by (eje1, eje2, eje3) degrees a second.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class RotateLoop : public eng::Component {
public:
    static void describe(eng::TypeBuilder<RotateLoop>& t);
    void update() override;

    float eje1 = 0, eje2 = 0, eje3 = 0;

private:
    float waited_ = 0;
};
