#pragma once
// LocalizedText: a Text that reads a localization key in the current
// language. It sits beside the Text and writes the key's text into it at
// creation and again whenever the language changes, so interface texts of
// level files name keys, not phrases:
//   "Text": { "fontSize": 48 }, "LocalizedText": { "key": "menuPausa" }
//
// LocalizedOptions does the same for a Dropdown's options: one key per
// option, in order, written into the options (and the caption) at creation
// and whenever the language changes:
//   "Dropdown": { ... }, "LocalizedOptions": { "keys": ["optLow", "optMiddle", "optHigh"] }
//
// LocKey is a key field checked against the project's localisation table
// when a level is read: a key the table does not hold is a level problem
// (`corvalt validate` names the file, object and field).

#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

struct LocKey {
    std::string key;
};

class LocalizedText : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<LocalizedText>& t);
    void awake() override;
    void update() override;

    LocKey key;

  private:
    void apply();
    std::string language_;
};

class LocalizedOptions : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<LocalizedOptions>& t);
    void awake() override;
    void update() override;

    std::vector<LocKey> keys;

    // The options in the current language now; for a screen that sets the
    // drop-down's value before this component has woken.
    void apply();

  private:
    std::string language_;
};

}  // namespace corvalt

namespace eng {
template <>
struct FieldCodec<corvalt::LocKey> {
    static std::string typeName() { return "localization key"; }
    static void read(const Json& j, corvalt::LocKey& v, const ReadContext& ctx);
    static Json write(const corvalt::LocKey& v) { return v.key; }
};
}  // namespace eng
