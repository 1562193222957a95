/*
 * Turns pointer, selection and submit events into highlights and clicks for the menu's buttons,
 * toggles and tabs. The `highlighted` flag is the gate: select events raise it and repaint, and a
 * click runs its events only if it is already up. Each widget gathers the others of its kind under
 * the same parent, on awake and again on start, so that selecting one can put out the rest. Colour
 * changes of the buttons go through a virtual paint(), which the text button extends to its label,
 * so a subclass must find its graphics before the base awake paints.
 */
#include "ui/menu_widgets.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace corvalt {

namespace {
// The widgets of type T directly under the same parent, `self` included.
template <class T>
std::vector<eng::Ref<T>> siblingsOf(T& self) {
    std::vector<eng::Ref<T>> out;
    // A root object has no parent to search, so the list holds only the widget itself. Otherwise
    // the parent's direct children are taken, deeper ones are not, and those without a T are
    // skipped.
    eng::GameObject* parent = self.gameObject().parent();
    if (!parent) {
        out.emplace_back(&self);
        return out;
    }
    for (const eng::Transform* t : parent->transform().children())
        if (T* w = t->gameObject().template getComponent<T>()) out.emplace_back(w);
    return out;
}
}  // namespace

// ---- KelMenuButton ---------------------------------------------------------------------------

void KelMenuButton::describe(eng::TypeBuilder<KelMenuButton>& t) {
    t.base<eng::Selectable>()
        .field("regularColor", &KelMenuButton::regularColor)
        .field("highlightColor", &KelMenuButton::highlightColor)
        .field("disabledColor", &KelMenuButton::disabledColor)
        .field("playSounds", &KelMenuButton::playSounds)
        .field("buttonSelect", &KelMenuButton::buttonSelect)
        .field("buttonClick", &KelMenuButton::buttonClick)
        .field("OnClickEvent", &KelMenuButton::OnClickEvent)
        .op("executeSelect", &KelMenuButton::executeSelect)
        .op("executeClick", &KelMenuButton::executeClick)
        .op("enableButton", &KelMenuButton::enableButton)
        .op("disableButton", &KelMenuButton::disableButton)
        .op("ForceHighlight", &KelMenuButton::ForceHighlight)
        .op("ForceUnhighlight", &KelMenuButton::ForceUnhighlight)
        .op("setButtonInteractionState", &KelMenuButton::setButtonInteractionState);
}

void KelMenuButton::awake() {
    eng::Selectable::awake();
    myImage = getComponent<eng::Image>();
    if (!myImage) log().error(":: Missing Image child component. Did you remove this from a menu button?");
    if (playSounds) {
        // An audio source already on the object is reused and reconfigured; one is added only when
        // there is none. With playSounds off none of this runs, and play() returns before it needs
        // a source.
        eng::AudioSource* source = getComponent<eng::AudioSource>();
        if (!source) source = &gameObject().addComponent<eng::AudioSource>();
        source->loop = false;
        source->playOnAwake = false;
        myAudio = source;
        if (buttonSelect.empty()) buttonSelect = kDefaultSelectClip;
        if (buttonClick.empty()) buttonClick = kDefaultClickClip;
    }
    allSiblingButtons = siblingsOf<KelMenuButton>(*this);
    // The widget writes its own colours, so the base class's transition is turned off before the
    // first paint.
    transition = eng::SelectionTransition::None;
    paint(isInteractable() ? regularColor : disabledColor);
}

void KelMenuButton::start() {
    eng::Selectable::start();
    allSiblingButtons = siblingsOf<KelMenuButton>(*this);
}

void KelMenuButton::play(const std::string& clip) {
    if (!playSounds || clip.empty()) return;
    if (eng::AudioSource* source = myAudio.get()) source->PlayOneShot(clip);
}

void KelMenuButton::paint(const eng::Vec4& colour) {
    if (eng::Image* image = myImage.get()) image->color = colour;
}

// The sibling list contains this button too, so it is put out with the others and must be
// highlighted after the loop. Siblings that are not interactable are passed over, because
// unhighlight() would paint the regular colour over their disabled one.
void KelMenuButton::executeSelect() {
    for (const auto& b : allSiblingButtons)
        if (KelMenuButton* other = b.get(); other && other->isInteractable()) other->unhighlight();
    highlight();
    play(buttonSelect);
}

void KelMenuButton::executeClick() {
    // Without the highlight neither the sound nor the event happens, whichever handler asked for
    // the click.
    if (!highlighted) return;
    play(buttonClick);
    OnClickEvent.invoke();
}

void KelMenuButton::highlight() {
    paint(highlightColor);
    highlighted = true;
}

// Does not look at whether the button is interactable, so the event handlers below test that
// before calling it.
void KelMenuButton::unhighlight() {
    paint(regularColor);
    highlighted = false;
}

// Leaves `highlighted` alone. Since disableButton() cleared it, a button that was turned off and
// on again must be selected once more before it can be clicked.
void KelMenuButton::enableButton() {
    paint(regularColor);
    interactable = true;
}

void KelMenuButton::disableButton() {
    interactable = false;
    paint(disabledColor);
    highlighted = false;
}

void KelMenuButton::setButtonInteractionState(bool on) {
    if (on)
        enableButton();
    else
        disableButton();
}

void KelMenuButton::onPointerEnter(eng::PointerEventData& e) {
    eng::Selectable::onPointerEnter(e);
    if (isInteractable()) executeSelect();
}

void KelMenuButton::onPointerExit(eng::PointerEventData& e) {
    eng::Selectable::onPointerExit(e);
    if (isInteractable()) unhighlight();
}

void KelMenuButton::onPointerUp(eng::PointerEventData& e) {
    // Only a release over the button counts; one dragged off it does not.
    const bool over = pointerInside_;
    // The flag is copied before the base handler runs, so the decision below does not depend on
    // what that handler does to it.
    eng::Selectable::onPointerUp(e);
    // A button turned off through disableButton() has lost its highlight, so executeClick()
    // refuses it.
    if (over && isActiveAndEnabled()) executeClick();
}

void KelMenuButton::onSelect(eng::BaseEventData& e) {
    eng::Selectable::onSelect(e);
    if (isInteractable()) executeSelect();
}

void KelMenuButton::onDeselect(eng::BaseEventData& e) {
    eng::Selectable::onDeselect(e);
    if (isInteractable()) unhighlight();
}

void KelMenuButton::onSubmit(eng::BaseEventData&) {
    if (isActiveAndEnabled() && isInteractable()) executeClick();
}

// ---- KelTextButton ---------------------------------------------------------------------------

void KelTextButton::describe(eng::TypeBuilder<KelTextButton>& t) { t.base<KelMenuButton>(); }

// The text is looked up before the base awake because that ends in a call to paint(), which
// reaches the override below. Found later, the label would miss its first colour.
void KelTextButton::awake() {
    const auto texts = gameObject().getComponentsInChildren<eng::Text>(true);
    if (!texts.empty()) myText = texts.front();
    KelMenuButton::awake();
}

void KelTextButton::paint(const eng::Vec4& colour) {
    KelMenuButton::paint(colour);
    if (eng::Text* text = myText.get()) text->color = colour;
}

// ---- MenuToggle ------------------------------------------------------------------------------

void MenuToggle::describe(eng::TypeBuilder<MenuToggle>& t) {
    t.base<KelMenuButton>()
        .field("toggleOnImage", &MenuToggle::toggleOnImage)
        .field("toggleOffImage", &MenuToggle::toggleOffImage)
        .field("ToggleOnEvent", &MenuToggle::ToggleOnEvent)
        .field("ToggleOffEvent", &MenuToggle::ToggleOffEvent)
        .field("toggledOn", &MenuToggle::toggledOn)
        .op("ForceToggleState", &MenuToggle::ForceToggleState);
}

// The base awake paints only the button's image, so the icon for the level's starting `toggledOn`
// is set separately at the end.
void MenuToggle::awake() {
    if (eng::GameObject* icon = gameObject().findDeep("ToggleIcon")) myIcon = icon->getComponent<eng::Image>();
    KelMenuButton::awake();
    showIcon();
}

void MenuToggle::showIcon() {
    if (eng::Image* icon = myIcon.get()) icon->sprite = toggledOn ? toggleOnImage : toggleOffImage;
}

// Replaces the base click, so OnClickEvent does not run here; one of the two toggle events does.
// State and icon change before the event, so a listener reading `toggledOn` sees the new value: a
// click on a toggle that is off sets it to true, shows toggleOnImage, then invokes ToggleOnEvent.
void MenuToggle::executeClick() {
    if (!highlighted) return;
    play(buttonClick);
    if (toggledOn) {
        toggledOn = false;
        showIcon();
        ToggleOffEvent.invoke();
    } else {
        toggledOn = true;
        showIcon();
        ToggleOnEvent.invoke();
    }
}

void MenuToggle::ForceToggleState(bool on) {
    toggledOn = on;
    showIcon();
}

void MenuToggle::enableButton() {
    if (eng::Image* image = myImage.get()) image->color = regularColor;
    interactable = true;
}

void MenuToggle::disableButton() {
    interactable = false;
    if (eng::Image* image = myImage.get()) image->color = disabledColor;
    highlighted = false;
}

// ---- MenuTab ---------------------------------------------------------------------------------

void MenuTab::describe(eng::TypeBuilder<MenuTab>& t) {
    t.base<eng::Selectable>()
        .field("regularColor", &MenuTab::regularColor)
        .field("highlightColor", &MenuTab::highlightColor)
        .field("OnClickEvent", &MenuTab::OnClickEvent)
        .op("ForceSelectTab", &MenuTab::ForceSelectTab)
        .op("ForceUnhighlight", &MenuTab::ForceUnhighlight);
}

void MenuTab::awake() {
    eng::Selectable::awake();
    const auto texts = gameObject().getComponentsInChildren<eng::Text>(true);
    if (!texts.empty()) myText = texts.front();
    if (!myText)
        log().error(":: Missing Image component, or Image or Text child component(s). Did you remove one or both of "
                    "these from a menu tab?");
    allTabs = siblingsOf<MenuTab>(*this);
    transition = eng::SelectionTransition::None;
    light(false);
}

void MenuTab::start() {
    eng::Selectable::start();
    allTabs = siblingsOf<MenuTab>(*this);
}

// Flag and colour change together here, so a tab that looks lit is also one whose press counts.
void MenuTab::light(bool on) {
    highlighted = on;
    if (eng::Text* text = myText.get()) text->color = on ? highlightColor : regularColor;
}

void MenuTab::ForceSelectTab() {
    // This tab is in the list as well, so it has to be lit after the loop, not before.
    for (const auto& t : allTabs)
        if (MenuTab* other = t.get()) other->light(false);
    light(true);
}

void MenuTab::ForceUnhighlight() { light(false); }

// Lights this tab without putting out the others, so a hovered tab and the selected one can be lit
// together. Clearing the rest is left to onSelect().
void MenuTab::onPointerEnter(eng::PointerEventData& e) {
    eng::Selectable::onPointerEnter(e);
    light(true);
}

void MenuTab::onPointerExit(eng::PointerEventData& e) {
    eng::Selectable::onPointerExit(e);
    // The chosen tab stays lit when the finger lifts off it.
    if (!hasSelection_) light(false);
}

void MenuTab::onPointerDown(eng::PointerEventData& e) {
    // Read before the base handler, so a highlight that arises during the press does not count: a
    // tab that was unlit when pressed runs no event.
    const bool lit = highlighted;
    eng::Selectable::onPointerDown(e);
    if (lit && isInteractable()) OnClickEvent.invoke();
}

void MenuTab::onSelect(eng::BaseEventData& e) {
    eng::Selectable::onSelect(e);
    ForceSelectTab();
}

void MenuTab::onDeselect(eng::BaseEventData& e) {
    eng::Selectable::onDeselect(e);
    light(false);
}

void MenuTab::onSubmit(eng::BaseEventData&) {
    // The keyboard's and the pad's press of a tab the moves have lit.
    if (highlighted && isActiveAndEnabled() && isInteractable()) OnClickEvent.invoke();
}

}  // namespace corvalt
