#pragma once
// MovCamBackMenu: the main menu's backdrop camera. It sits on the menu
// camera and moves it between three stations of the backdrop (the start,
// the level board, the collection beyond it), one move at a time: each
// takes a second, linear, and ends exactly on the station; then the screen
// of that station fades in (the level screen, or the start screen). A move
// asked for while one runs is dropped whole (arrows and screen included). The arrows show the way onwards:
// left at the board, right at the collection.
//
//   IrLevel()        start -> board          IrSubLevel()   board -> collection
//   VolverSubLevel() collection -> board     IrInicio()     board -> start
//   Camaraback()     the glide towards the game (`aJuego`), start screen in
//   AlAnden()        back where it was created   Adelante()  level screen in
//   ShowLevel()      at the board at once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

class LerpCamera;
class UIEffects;

namespace corvalt {

class MovCamBackMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MovCamBackMenu>& t);
    static constexpr float kMoveSeconds = 1.0f;

    void awake() override;

    void Camaraback();
    void AlAnden();
    void Adelante();
    void ShowLevel();
    void IrLevel();
    void IrSubLevel();
    void VolverSubLevel();
    void IrInicio();

    eng::Ref<LerpCamera> CamMenu;
    eng::Ref<eng::GameObject> aJuego;
    eng::Ref<UIEffects> aMenu, menulv;
    eng::Vec3 miPos{0, 0, 0};
    bool ocupado = false;
    bool mostrandoLv = false;
    eng::Ref<eng::GameObject> posInic, posLvel, posSubLvel;
    eng::Ref<eng::GameObject> btnLeft, btnright;

private:
    void arrows(bool left, bool right);
    void jumpTo(const eng::Ref<eng::GameObject>& station);
    void moveTo(const eng::Ref<eng::GameObject>& station);
    eng::Sequence MoverHacia(eng::Vec3 destination);
};

}  // namespace corvalt
