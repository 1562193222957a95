// Interface texts and icons of level files: a LocalizedText names a key of
// the localisation table and follows the language; a HudIcon names a
// control of the icon table and shows its glyph in the icon font. A key or
// a control the tables lack, or a broken icon table, is reported by file,
// object and field when the level is read (what `corvalt validate` prints).

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphic.h"
#include "test_world.h"
#include "ui/hud_icon.h"
#include "ui/kel_hud.h"
#include "ui/kel_menu.h"
#include "ui/localized_text.h"

namespace corvalt::test {
namespace {

std::string scene(const std::string& components) {
    return R"({ "scene": "T", "objects": [ { "name": "Label", "components": { "Text": {}, )" + components +
           " } } ] }";
}

TEST(LevelTexts, KeysAndControlsTheTablesLackAreLevelProblems) {
    TestWorld w;
    struct Case {
        std::string components;
        std::string problem;  // "" when the level is fine
    };
    const Case cases[] = {
        {R"("LocalizedText": { "key": "menuPausa" })", ""},
        {R"("LocalizedText": { "key": "Pausa!" })",
         "levels/T.json: Label: LocalizedText.key: the localization key 'Pausa!' is not in "
         "data/localisation/table.json"},
        {R"("LocalizedText": { "key": 3 })",
         "LocalizedText.key: expected a localization key, got the number 3"},
        {R"("HudIcon": { "control": "Menu" })", ""},
        {R"("HudIcon": { "control": "Jump" })",
         "levels/T.json: Label: HudIcon.control: the icon table data/ui/hud_icons.json has no control "
         "'Jump'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        const eng::Problems problems = w.levels().validateSceneText(scene(c.components), "levels/T.json");
        if (c.problem.empty())
            EXPECT_TRUE(problems.empty()) << problems.text();
        else
            EXPECT_NE(problems.text().find(c.problem), std::string::npos) << problems.text();
    }
}

TEST(LevelTexts, ABrokenIconTableNamesTheGlyph) {
    TestWorld w;
    eng::Problems problems;
    eng::ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = "data/ui/x.json";
    const auto table = HudIconTable::load(
        eng::Json::parse(
            R"({ "asset": "HudIconTable", "font": "f.ttf", "glyphs": { "Menu": "f0c9", "Bad": "zz" } })"),
        ctx);
    EXPECT_EQ(table->glyph("Menu"), U'\uf0c9');
    EXPECT_EQ(table->glyph("Bad"), 0u);
    EXPECT_NE(problems.text().find("glyphs.Bad: expected a code point in hex"), std::string::npos)
        << problems.text();
    EXPECT_TRUE(w.levels().validateAsset(HudIconTable::kPath).empty()) << "the project's own table";
}

TEST(LevelTexts, TextsFollowTheLanguageAndIconsShowTheirGlyph) {
    TestWorld w;
    ASSERT_TRUE(w.load("2StSewer"));
    w.step();
    ASSERT_NE(KelMenu::Instance, nullptr);
    eng::GameObject* menu = KelMenu::Instance->gameObject().findDeep("MenuCanvas");
    ASSERT_NE(menu, nullptr);
    menu->setActive(true);
    eng::Text* title = w->find("MenuPausa/MenuCanvas/Title")->getComponent<eng::Text>();
    EXPECT_EQ(title->text, "Paused");
    ASSERT_TRUE(w.services().localisation.setLanguage("Spanish"));
    w.step();
    EXPECT_EQ(title->text, "Pausa") << "the language changed under it";

    ASSERT_NE(KelHud::Instance, nullptr);
    eng::GameObject* crouch = KelHud::Instance->gameObject().findDeep("Crouch");
    ASSERT_NE(crouch, nullptr);
    eng::Text* icon = crouch->child("Icon")->getComponent<eng::Text>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->font, kIconFamily);
    EXPECT_EQ(icon->text, utf8(U'\uf103')) << "the table's glyph for Crouch";
}

}  // namespace
}  // namespace corvalt::test
