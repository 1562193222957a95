#pragma once
// Leaves and drawers moved by code rather than by an animator:
//   AbreDoor        a hinged leaf that turns `rotaY` degrees in 0.6 s;
//                   its obstacle carves while it stands open.
//   TomaCajon       a sliding door or drawer that moves by an offset in
//                   0.6 s; its obstacle carves while it is closed; with
//                   `automatico` it closes by itself `seconWait` s later.
//   TranslateCajon  a drawer between two local points over `tiempo` s.
// AbreCajon toggles each of them; a tap while one is moving is ignored (the
// two-point drawer still plays its sound).

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"

namespace corvalt {

class BaseInteraccion;

class AbreDoor : public eng::Component {
public:
    static constexpr float kMoveSeconds = 0.6f;
    static void describe(eng::TypeBuilder<AbreDoor>& t);
    void awake() override;
    void start() override;
    void AbreCajon();

    float rotaY = 45.0f;
    eng::Quat Gotoposition{1, 0, 0, 0};
    eng::Quat backPosition{1, 0, 0, 0};
    bool abierto = false;
    bool ocupado = false;
    eng::Ref<BaseInteraccion> miString;
    std::string abrir;
    std::string cerrar;
    eng::Ref<eng::BoxCollider> miBox;
    eng::Ref<eng::NavObstacle> obs;

private:
    eng::Sequence Move(eng::Quat target);
};

class TomaCajon : public eng::Component {
public:
    static constexpr float kMoveSeconds = 0.6f;
    static void describe(eng::TypeBuilder<TomaCajon>& t);
    void awake() override;
    void start() override;
    void AbreCajon();

    std::string abreCajon;
    std::string cierraCajon;
    float destinoX = 0.3f;
    float destinoY = 0.3f;
    float destinoZ = 0.3f;
    eng::Vec3 Gotoposition{0, 0, 0};
    eng::Vec3 backPosition{0, 0, 0};
    eng::Vec3 currentPos{0, 0, 0};
    bool abierto = false;
    bool ocupado = false;
    bool automatico = false;
    float seconWait = 0.0f;
    std::string abrir;
    std::string cerrar;
    eng::Ref<eng::BoxCollider> miBox;
    eng::Ref<BaseInteraccion> miInterac;
    eng::Ref<eng::NavObstacle> obs;

private:
    eng::Sequence Move(eng::Vec3 target);
};

class TranslateCajon : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TranslateCajon>& t);
    void awake() override;
    void AbreCajon();

    eng::Vec3 salida{0, 0, 0};  // closed (local)
    eng::Vec3 finala{0, 0, 0};  // open (local)
    float tiempo = 0.5f;
    eng::Ref<eng::AudioSource> myAudio;
    std::string abreCajon;
    std::string cierCajon;
    bool abierto = false;
    bool moviendo = false;

private:
    eng::Sequence Move(eng::Vec3 from, eng::Vec3 to);
};

}  // namespace corvalt
