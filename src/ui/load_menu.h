#pragma once
// LoadMenu: the main menu's level board. Seven entries, the first
// "LevelDone"+1 of them shown open (green); selecting one shows its
// description window with the accept button, or the refusal line when the
// progress does not reach it; accepting saves the pre-set progress the
// level starts from and goes there through the level switcher.
//
//   CargaLevel(n)   select entry n (0..6 the board, 8 the water level)
//   AceptaMision()  start the selected one
//   CargaMenu(), CargaMision()  back to the menu scene
//   LaunchGame()    the privacy-policy page in the system browser
//   TodosGris()     every entry grey

#include <array>
#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Text;
}

namespace corvalt {

class LoadMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LoadMenu>& t);
    static constexpr int kEntries = 7;
    static constexpr const char* kPrivacyUrl = "https://corvalt.example/privacy-policy/";

    void start() override;

    int levelDone = 0;
    eng::Ref<eng::Text> windoLv1, windoLv2, windoLv3, windoLv4, windoLv5, windoLv6, windoLv7;
    eng::Ref<eng::Text> avisoNo;
    eng::Ref<eng::GameObject> WindInfo;
    eng::Ref<eng::Text> descLev;
    int laMision = 0;
    std::string nivel;

    void CargaLevel(int queNivel);
    void AceptaMision();
    void CargaMenu();
    void CargaMision();
    void LaunchGame();
    void TodosGris();

    // How many entries, from the first, "LevelDone" opens.
    static int openEntries(int levelDone);

private:
    std::array<eng::Text*, kEntries> entries() const;
    void refuse(const std::string& key);
    void travel(const std::string& scene);
    std::string text(const std::string& key) const;
};

}  // namespace corvalt
