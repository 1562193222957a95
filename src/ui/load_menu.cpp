/*
 * Lets the player pick a mission and travels to its scene. CargaLevel() remembers the choice in
 * laMision and shows its description or a refusal; AceptaMision() then acts on that remembered
 * choice, so it has to come second. Both read the saved LevelDone afresh and compare it with what
 * the entry asks for. Each scene change goes through travel(), which saves the store first.
 */
#include "ui/load_menu.h"

#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/ui/graphic.h"
#include "game/saved_keys.h"
#include "ui/ui_links.h"

namespace corvalt {

namespace {
const eng::Vec4 kOpen{0, 1, 0, 1};
const eng::Vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

// What selecting an entry needs and shows: the progress it needs, the
// description key, the log line, the refusal key.
struct Entry {
    // Reaching this number is enough: an entry that needs 2 opens at a LevelDone of 2.
    int needs;
    const char* description;
    const char* logLine;
    const char* refusal;
};
// Numbers 0 to 6 index the table directly, so its rows must stay in entry order. 8 has a record of
// its own outside the table, and 7 or any other number gives null.
const Entry* entryFor(int n) {
    static const Entry kTable[] = {
        {0, "mLv1", "Cargando Sewer", ""},       {1, "mLv2", "Cargando Terminus", "reqStMision1"},
        {2, "mLv3", "Cargando Rossem", "avisoNo"}, {3, "mLv4", "", "avisoNo"},
        {4, "mLv2", "", "avisoNo"},                {5, "mLv2", "", "avisoNo"},
        {6, "mLv2", "", "avisoNo"},
    };
    static const Entry kWater{1, "welcome7", "Cargando Water", "reqStMision1"};
    if (n >= 0 && n < LoadMenu::kEntries) return &kTable[n];
    if (n == 8) return &kWater;
    return nullptr;
}
}  // namespace

void LoadMenu::describe(eng::TypeBuilder<LoadMenu>& t) {
    t.field("windoLv1", &LoadMenu::windoLv1)
        .field("windoLv2", &LoadMenu::windoLv2)
        .field("windoLv3", &LoadMenu::windoLv3)
        .field("windoLv4", &LoadMenu::windoLv4)
        .field("windoLv5", &LoadMenu::windoLv5)
        .field("windoLv6", &LoadMenu::windoLv6)
        .field("windoLv7", &LoadMenu::windoLv7)
        .field("avisoNo", &LoadMenu::avisoNo)
        .field("WindInfo", &LoadMenu::WindInfo)
        .field("descLev", &LoadMenu::descLev)
        .field("nivel", &LoadMenu::nivel)
        .op("CargaLevel", &LoadMenu::CargaLevel)
        .op("AceptaMision", &LoadMenu::AceptaMision)
        .op("CargaMenu", &LoadMenu::CargaMenu)
        .op("CargaMision", &LoadMenu::CargaMision)
        .op("LaunchGame", &LoadMenu::LaunchGame)
        .op("TodosGris", &LoadMenu::TodosGris);
}

// Turns progress into how many entries, counted from the first, are painted open: 0 gives 1, 4
// gives 5, and both 5 and 6 give 6. Values outside 0 to 6 give none. The result must not exceed
// kEntries, since start() uses it to index the array.
int LoadMenu::openEntries(int done) {
    if (done >= 0 && done <= 4) return done + 1;
    if (done == 5 || done == 6) return 6;
    return 0;
}

void LoadMenu::start() {
    levelDone = SavedKeys(world()).get(keys::LevelDone);
    const auto all = entries();
    for (int i = 0; i < openEntries(levelDone); ++i)
        if (all[static_cast<std::size_t>(i)]) all[static_cast<std::size_t>(i)]->color = kOpen;
}

std::array<eng::Text*, LoadMenu::kEntries> LoadMenu::entries() const {
    return {windoLv1.get(), windoLv2.get(), windoLv3.get(), windoLv4.get(),
            windoLv5.get(), windoLv6.get(), windoLv7.get()};
}

// Without a localisation service the key itself is shown.
std::string LoadMenu::text(const std::string& key) const {
    const eng::Localisation* loc = world().services().localisation;
    return loc ? loc->text(key) : key;
}

void LoadMenu::CargaLevel(int queNivel) {
    laMision = queNivel;
    const Entry* e = entryFor(queNivel);
    if (!e) return;
    levelDone = SavedKeys(world()).get(keys::LevelDone);
    // With a LevelDone of 1, entry 1 passes, while entry 2 needs 2 and shows the text for
    // "avisoNo".
    if (levelDone < e->needs) {
        refuse(e->refusal);
        return;
    }
    if (WindInfo) WindInfo->setActive(true);
    if (descLev) descLev->text = text(e->description);
    // An empty line in the table means nothing is logged for that entry.
    if (*e->logLine) log().info(e->logLine);
    // Wipes a refusal left by an earlier choice.
    if (avisoNo) avisoNo->text.clear();
}

void LoadMenu::AceptaMision() {
    SavedKeys saved(world());
    saved.set(keys::MisionMake, 0);
    levelDone = saved.get(keys::LevelDone);
    switch (laMision) {
        case 0:
            saved.set(keys::LevelCargado, 0);
            return travel("2StSewer");
        case 1:
            saved.set(keys::LevelCargado, 1);
            return travel("3StBase");
        case 2:
            if (levelDone < 2) return refuse("avisoNo");
            saved.set(keys::LevelCargado, 2);
            return travel("4StFood");
        case 3:
            if (levelDone < 3) return refuse("avisoNo");
            saved.set(keys::LevelCargado, 3);
            // Must run before travel(), whose save() then stores the pre-set progress. This entry
            // shares its scene with entry 1 but stores a different LevelCargado.
            uilinks::presetPlague();
            return travel("3StBase");
        // Both numbers lead to the same scene, and LevelCargado keeps its earlier value.
        case 4:
        case 5:
            if (levelDone < 4) return refuse("avisoNo");
            return travel("6STWeapon");
        case 6:
            if (levelDone < 4) return refuse("avisoNo");
            return travel("5StEnergy");
        case 8: return travel("7StWater");
        default: return;
    }
}

// Only writes the text; callers return right after it, so a refused mission never reaches
// travel().
void LoadMenu::refuse(const std::string& key) {
    if (avisoNo) avisoNo->text = text(key);
}

void LoadMenu::travel(const std::string& scene) {
    // The store is written before every scene change, so the pre-set
    // progress survives an application killed on the way.
    SavedKeys(world()).save();
    uilinks::launchScene(*this, scene);
}

void LoadMenu::CargaMenu() { travel("1Menu"); }
void LoadMenu::CargaMision() { travel("1Menu"); }

void LoadMenu::LaunchGame() {
    // Without a browser service the call does nothing.
    if (eng::Browser* b = world().services().browser) b->open(kPrivacyUrl);
}

// Greys every entry that exists, open ones included; only start() paints the open colour.
void LoadMenu::TodosGris() {
    for (eng::Text* t : entries())
        if (t) t->color = kGrey;
}

}  // namespace corvalt
