// The offers: every kind is granted inside its request or not at all, the
// one-more window's continue goes through the level's AdsGestion and is
// granted once, the age dialog shows on the first launch only, and the link
// buttons open only listed addresses.

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "services/ads_gestion.h"
#include "services/instance_ads.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

class Offers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.load("3StBase"));
        w.step(3);
        ads = GameGestor::Instance->misAds->getComponent<AdsGestion>();
        ASSERT_NE(ads, nullptr) << "the director's screens carry the level's offers";
    }
    int count(const std::string& line) { return static_cast<int>(w.logged().count(line)); }
    TestWorld w;
    AdsGestion* ads = nullptr;
};

TEST_F(Offers, TheOneMoreWindowsContinueIsGrantedOnce) {
    GameGestor& director = *GameGestor::Instance;
    director.GetOneMore();
    eng::GameObject* yes = w->find("GameScreens/WindowAviso/Si");
    ASSERT_TRUE(yes && yes->activeInHierarchy());
    InteractionManagerScript::Instance->openMenu();
    w->setTimeScale(0.0f);

    yes->getComponent<eng::Button>()->press();
    EXPECT_EQ(count("continuamos es un video"), 1);
    EXPECT_EQ(count("todo bien"), 1) << "the continue ran inside the request";
    EXPECT_EQ(InstanceADS::Instance->premiosDados(), 1);
    EXPECT_FALSE(director.windowAviso->activeSelf());
    EXPECT_NE(InteractionManagerScript::Instance->state(), eInteractionState::IN_MENU);
    EXPECT_FLOAT_EQ(w->time().timeScale, 1.0f);

    // A second tap lands on a closed window; a second press in code asks a
    // new request, which is the only way to a second grant.
    yes->getComponent<eng::Button>()->press();
    w.step();
    EXPECT_EQ(count("todo bien"), 1);
    EXPECT_EQ(InstanceADS::Instance->premiosDados(), 1);
    // Nor does a late call of the window's operation once it has closed.
    director.SiQuiereVideo();
    EXPECT_EQ(count("todo bien"), 1);
    EXPECT_EQ(InstanceADS::Instance->premiosDados(), 1);
}

// The window's answers from the keyboard and the gamepad: the continue is
// granted once however many presses follow.
TEST_F(Offers, TheOneMoreWindowAnswersFromTheKeyboardAndTheGamepad) {
    for (const char* input : {"Dialogue Yes", "Gamepad Dialogue Yes"}) {
        SCOPED_TRACE(input);
        GameGestor::Instance->GetOneMore();
        const int before = InstanceADS::ensure(w.world()).premiosDados();
        for (int presses = 0; presses < 3; ++presses) {
            w.press(input);
            w.step();
            w.release(input);
            w.step();
        }
        EXPECT_EQ(InstanceADS::Instance->premiosDados(), before + 1);
        EXPECT_FALSE(GameGestor::Instance->windowAviso->activeSelf());
    }
}

TEST_F(Offers, MoreMissionTimeWithNoMissionWaitingGrantsNothing) {
    ads->ShowMasTiempo();
    EXPECT_EQ(count("dale la cybnorg"), 1);
    EXPECT_EQ(count("AdsGestion:: no mission waits for more time"), 1);
}

TEST_F(Offers, DartsOpenTheMenuAndAreGrantedInTheSameCall) {
    ads->ShowAdsBalas();
    EXPECT_EQ(count("completo video por balas"), 1);
    EXPECT_EQ(InstanceADS::Instance->premiosDados(), 1);
    EXPECT_EQ(InteractionManagerScript::Instance->state(), eInteractionState::IN_MENU)
        << "the menu stays open until the player closes it";
}

TEST_F(Offers, KindsWithoutARewardChangeNothing) {
    InstanceADS& manager = InstanceADS::ensure(w.world());
    for (int kind : {0, 2, 3, 4, 5, 9, -3, 1000}) {
        manager.PideVideoRew(kind, ads);
        EXPECT_EQ(manager.premiosDados(), 0) << kind;
        EXPECT_EQ(manager.tipoVideo, InstanceADS::kNone) << "the request is spent: " << kind;
    }
    manager.PideVideoInter(5);
    ads->ShowGhostAds();
    ads->ShowPorDead();
    EXPECT_NE(InteractionManagerScript::Instance->state(), eInteractionState::IN_MENU);
    EXPECT_FLOAT_EQ(w->time().timeScale, 1.0f);
    EXPECT_FALSE(w.services().ads.initialised()) << "a scene of its own starts no ads service";
}

TEST_F(Offers, OneManagerForTheWholeRun) {
    InstanceADS& first = InstanceADS::ensure(w.world());
    ASSERT_TRUE(w.load("6STWeapon"));
    w.step(2);
    EXPECT_EQ(&InstanceADS::ensure(w.world()), &first) << "kept across the load";
}

// The age dialog and its confirmation, on a manager made in code.
struct AgeDialog {
    explicit AgeDialog(TestWorld& w, bool confirmedBefore) {
        if (confirmedBefore) SavedKeys(w.world()).set(keys::Edad, 1);
        eng::GameObject& root = w.make("Ads");
        dialog = &w.make("CanvasEdad", &root);
        eng::GameObject& label = w.make("Text", dialog);
        eng::GameObject& slider = w.make("Slider", dialog);
        text = &label.addComponent<eng::Text>();
        auto& sl = slider.addComponent<eng::Slider>();
        sl.maxValue = 99;
        sl.value = 17;
        dialog->setActive(false);
        ads = &root.addComponent<InstanceADS>();
        ads->CanvasEdad = dialog;
        ads->TextAge = text;
        ads->slEdad = &sl;
        w.step();
    }
    eng::GameObject* dialog;
    eng::Text* text;
    InstanceADS* ads;
};

TEST(AgeDialogTest, ShownOnTheFirstLaunchOnly) {
    {
        TestWorld w;
        AgeDialog a(w, false);
        EXPECT_TRUE(a.dialog->activeSelf());
        EXPECT_EQ(a.text->text, "17") << "the slider's value is shown";
        EXPECT_FALSE(w.services().ads.initialised()) << "nothing starts before the answer";
        a.ads->SetAge();
        EXPECT_FALSE(a.dialog->activeSelf());
        EXPECT_EQ(SavedKeys(w.world()).get(keys::Edad), 1);
        EXPECT_FALSE(w.services().ads.initialised())
            << "the answer gives no consent: the ads service, which nothing needs, stays off";
    }
    {
        TestWorld w;
        AgeDialog a(w, true);
        EXPECT_FALSE(a.dialog->activeSelf()) << "a confirmed age is not asked again";
        EXPECT_FALSE(w.services().ads.initialised());
    }
}

// The manager's template as the loading scene would hold it: the dialog
// shows on a first launch, the slider's value is shown, its button confirms.
TEST(AgeDialogTest, TheTemplatesDialogAsksAndConfirms) {
    TestWorld w;
    eng::GameObject* manager = w->instantiate("templates/AdsManager");
    ASSERT_NE(manager, nullptr);
    w.step();
    eng::GameObject* dialog = manager->child("CanvasEdad");
    ASSERT_TRUE(dialog && dialog->activeSelf());
    auto* slider = manager->child("CanvasEdad/Panel/Slider")->getComponent<eng::Slider>();
    slider->SetValue(42);
    EXPECT_EQ(manager->child("CanvasEdad/Panel/Edad")->getComponent<eng::Text>()->text, "42");
    manager->child("CanvasEdad/Panel/Confirmar")->getComponent<eng::Button>()->press();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(SavedKeys(w.world()).get(keys::Edad), 1);
    EXPECT_FALSE(w.services().ads.initialised());
}

TEST(LinkButtons, OpenOnlyListedAddresses) {
    TestWorld w;
    auto& link = w.make("Link").addComponent<LinkUrl>();
    link.OpenMyUrl("https://corvalt.example/privacy-policy/");
    link.OpenMyUrl("https://elsewhere.example/");
    ASSERT_EQ(w.services().browser.opened().size(), 1u);
    EXPECT_EQ(w.services().browser.opened()[0], "https://corvalt.example/privacy-policy/");
}

}  // namespace
}  // namespace corvalt::test
