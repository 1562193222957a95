// EnemyAI: the reactions to the world (doors, the lure doll, dynamite, cans,
// weapon hits, the electrocution trap, floor changes). Their entry points
// exist so that the steps and the level files can name them; what they do
// comes with the reactions themselves.

#include "enemies/enemy_ai.h"
#include "engine/physics/collider.h"

namespace corvalt {

void EnemyAI::CheckPuerta() {}
void EnemyAI::TomaPuerta(eng::GameObject* /*puerta*/) {}
void EnemyAI::IntetandoAbrir() {}
eng::Sequence EnemyAI::AbrirPuerta() { co_return; }
eng::Sequence EnemyAI::RepiteDoor() { co_return; }
void EnemyAI::PuntoInvestigo(eng::GameObject* /*lugar*/) {}
void EnemyAI::VistaDoll(eng::GameObject* /*lugar*/) {}
void EnemyAI::CheckLure() {}
void EnemyAI::tocamosLure() {}
void EnemyAI::CheckDeNuevo() {}
eng::Sequence EnemyAI::Patada() { co_return; }
void EnemyAI::KODinamita() {}
void EnemyAI::ExplotaCuerpo(eng::GameObject* /*thisPosition*/, float /*radio*/, float /*power*/) {}
void EnemyAI::KOLata() {}
void EnemyAI::AnulaRuta() {}
eng::Sequence EnemyAI::RevivePersonaje() { co_return; }
void EnemyAI::MeHanDado() {}
eng::Sequence EnemyAI::DeNuevoSigo() { co_return; }
void EnemyAI::PlayElectro() {}
void EnemyAI::DeadPeste() {}
eng::Sequence EnemyAI::Abrete(eng::Vec3 /*newDestino*/) { co_return; }
eng::Sequence EnemyAI::VamosExplosion() { co_return; }

void EnemyAI::onTriggerEnter(eng::Collider& /*other*/) {}
void EnemyAI::onTriggerStay(eng::Collider& /*other*/) {}
void EnemyAI::onTriggerExit(eng::Collider& /*other*/) {}

}  // namespace corvalt
