#pragma once
// The pause menu's widgets. Each highlights first and clicks second: a
// pointer entering (or the event system selecting it, as the arrow keys
// and the pad's d-pad do) highlights it and unhighlights its siblings; a
// pointer released on it, or a submit (Enter, the pad's A), clicks it only
// while it is highlighted, so a release on a button the pointer never
// entered does nothing. They draw their own colours (the selectable's
// colour transition is off).
//
//   KelMenuButton   regular, highlight and disabled colours on its image;
//                   a select and a click clip on its own audio source
//   KelTextButton   a button whose first text takes the button's colour
//   MenuToggle      a button that flips between on and off, with an icon
//                   ("ToggleIcon") per state and an event for each
//   MenuTab         a tab whose text lights up; a press on a lit tab (or
//                   a submit) runs its click event; the selected tab stays
//                   lit when the pointer leaves it
//
// The colours are the menu's: white, the highlight yellow (1, 235/255,
// 4/255) and grey for disabled.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/ui/selectable.h"

namespace eng {
class AudioSource;
class Image;
class Text;
}  // namespace eng

namespace corvalt {

inline const eng::Vec4 kMenuRegular{1, 1, 1, 1};
inline const eng::Vec4 kMenuHighlight{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
inline const eng::Vec4 kMenuDisabled{0.5f, 0.5f, 0.5f, 1};

class KelMenuButton : public eng::Selectable, public eng::SubmitHandler {
public:
    static void describe(eng::TypeBuilder<KelMenuButton>& t);
    // The clips a button plays when the level names none.
    static constexpr const char* kDefaultSelectClip = "defaultMenuSelect";
    static constexpr const char* kDefaultClickClip = "defaultMenuClick";

    void awake() override;
    // The siblings again, with those made after this one woke.
    void start() override;

    eng::Vec4 regularColor = kMenuRegular;
    eng::Vec4 highlightColor = kMenuHighlight;
    eng::Vec4 disabledColor = kMenuDisabled;
    bool playSounds = true;
    std::string buttonSelect;
    std::string buttonClick;
    eng::Ref<eng::AudioSource> myAudio;
    eng::Ref<eng::Image> myImage;
    bool highlighted = false;
    eng::Event OnClickEvent;
    std::vector<eng::Ref<KelMenuButton>> allSiblingButtons;

    virtual void executeSelect();
    virtual void executeClick();
    virtual void enableButton();
    virtual void disableButton();
    virtual void highlight();
    virtual void unhighlight();

    void ForceHighlight() { highlight(); }
    void ForceUnhighlight() { unhighlight(); }
    void setButtonInteractionState(bool interactable);

    void onPointerEnter(eng::PointerEventData& e) override;
    void onPointerExit(eng::PointerEventData& e) override;
    void onPointerUp(eng::PointerEventData& e) override;
    void onSelect(eng::BaseEventData& e) override;
    void onDeselect(eng::BaseEventData& e) override;
    void onSubmit(eng::BaseEventData& e) override;

protected:
    // The colour of the button's graphics (a text button adds its text).
    virtual void paint(const eng::Vec4& colour);
    void play(const std::string& clip);
};

class KelTextButton : public KelMenuButton {
public:
    static void describe(eng::TypeBuilder<KelTextButton>& t);
    void awake() override;
    eng::Ref<eng::Text> myText;

protected:
    void paint(const eng::Vec4& colour) override;
};

class MenuToggle : public KelMenuButton {
public:
    static void describe(eng::TypeBuilder<MenuToggle>& t);
    void awake() override;

    std::string toggleOnImage;
    std::string toggleOffImage;
    eng::Ref<eng::Image> myIcon;
    eng::Event ToggleOnEvent;
    eng::Event ToggleOffEvent;
    bool toggledOn = false;

    void executeClick() override;
    void enableButton() override;
    void disableButton() override;
    // The icon and the state, without the events.
    void ForceToggleState(bool toggleOn);

private:
    void showIcon();
};

class MenuTab : public eng::Selectable, public eng::SubmitHandler {
public:
    static void describe(eng::TypeBuilder<MenuTab>& t);
    void awake() override;
    void start() override;

    eng::Vec4 regularColor = kMenuRegular;
    eng::Vec4 highlightColor = kMenuHighlight;
    eng::Ref<eng::Text> myText;
    bool highlighted = false;
    eng::Event OnClickEvent;
    std::vector<eng::Ref<MenuTab>> allTabs;

    // Unhighlights every tab beside it and highlights this one.
    void ForceSelectTab();
    void ForceUnhighlight();

    void onPointerEnter(eng::PointerEventData& e) override;
    void onPointerExit(eng::PointerEventData& e) override;
    void onPointerDown(eng::PointerEventData& e) override;
    void onSelect(eng::BaseEventData& e) override;
    void onDeselect(eng::BaseEventData& e) override;
    void onSubmit(eng::BaseEventData& e) override;

private:
    void light(bool on);
};

}  // namespace corvalt
