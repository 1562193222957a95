/*
 * Keeps the wording of a Text or a Dropdown in step with the current language. Each component
 * writes its text on awake, remembers which language it wrote in, and compares that with the
 * localisation service on every update, so no change event is needed. The codec at the end belongs
 * to level reading: it fills a key field and reports a bad key as a problem.
 */
#include "ui/localized_text.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/level/assets.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace corvalt {

void LocalizedText::describe(eng::TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key);
}

void LocalizedText::awake() {
    if (!getComponent<eng::Text>())
        log().error("LocalizedText:: '" + gameObject().name() + "' has no Text for the key '" + key.key +
                    "'");
    apply();
}

void LocalizedText::update() {
    const eng::Localisation* loc = world().services().localisation;
    if (loc && loc->language() != language_) apply();
}

void LocalizedText::apply() {
    const eng::Localisation* loc = world().services().localisation;
    eng::Text* text = getComponent<eng::Text>();
    if (!loc || !text) return;
    // Recorded only past the check above, so while the service or the Text is missing the language
    // does not count as written.
    language_ = loc->language();
    text->text = loc->text(key.key);
}

void LocalizedOptions::describe(eng::TypeBuilder<LocalizedOptions>& t) {
    t.field("keys", &LocalizedOptions::keys);
}

void LocalizedOptions::awake() {
    if (!getComponent<eng::Dropdown>())
        log().error("LocalizedOptions:: '" + gameObject().name() + "' has no Dropdown for its keys");
    apply();
}

void LocalizedOptions::update() {
    const eng::Localisation* loc = world().services().localisation;
    if (loc && loc->language() != language_) apply();
}

void LocalizedOptions::apply() {
    const eng::Localisation* loc = world().services().localisation;
    eng::Dropdown* dropdown = getComponent<eng::Dropdown>();
    if (!loc || !dropdown) return;
    language_ = loc->language();
    // Emptied first so that a later pass replaces the options: three keys stay three options after
    // a language change.
    dropdown->options.clear();
    for (const LocKey& k : keys) dropdown->options.push_back(loc->text(k.key));
    dropdown->refreshShownValue();
}

}  // namespace corvalt

namespace eng {

void FieldCodec<corvalt::LocKey>::read(const Json& j, corvalt::LocKey& v, const ReadContext& ctx) {
    if (!j.is_string()) return ctx.problem("expected a localization key, got " + describeJson(j));
    // Stored before the table is consulted, so an unknown key is reported but still kept.
    v.key = j.get<std::string>();
    // A project without a table (a test fixture) has nothing to check against.
    if (!ctx.assets || !std::filesystem::exists(ctx.assets->root() / LocalisationTable::kPath)) return;
    auto table = ctx.assets->load<LocalisationTable>(LocalisationTable::kPath, ctx);
    if (table && !table->terms.count(v.key))
        ctx.problem("the localization key '" + v.key + "' is not in " + LocalisationTable::kPath);
}

}  // namespace eng
