/*
 * Fills and recolours the inventory widgets from values the caller hands in. Each widget finds its
 * children by name in awake(), and later uses test the references, so an incomplete layout simply
 * draws less. Slots also keep a list of the slots beside them, through which highlighting one
 * clears the others. Clearing a widget switches its images and texts off and leaves their contents
 * in place until the next item is set.
 */
#include "ui/inventory_widgets.h"

#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace corvalt {

namespace {
// Null covers both a missing child and a child without that component, so the checks in the
// awake() methods report either one.
template <class T>
T* childComponent(const eng::GameObject& parent, std::string_view name) {
    eng::GameObject* o = parent.findDeep(name);
    return o ? o->getComponent<T>() : nullptr;
}

void show(const eng::Ref<eng::Image>& image, bool on) {
    if (eng::Image* i = image.get()) i->setEnabled(on);
}
void show(const eng::Ref<eng::Text>& text, bool on) {
    if (eng::Text* t = text.get()) t->setEnabled(on);
}
}  // namespace

// ---- InventoryItemSlot -----------------------------------------------------------------------

void InventoryItemSlot::describe(eng::TypeBuilder<InventoryItemSlot>& t) {
    t.base<eng::Selectable>()
        .field("regularColor", &InventoryItemSlot::regularColor)
        .field("highlightColor", &InventoryItemSlot::highlightColor)
        .field("disabledColor", &InventoryItemSlot::disabledColor)
        .field("stackablePrefixString", &InventoryItemSlot::stackablePrefixString)
        .op("enableSlot", &InventoryItemSlot::enableSlot)
        .op("disableSlot", &InventoryItemSlot::disableSlot)
        .op("clearItemData", &InventoryItemSlot::clearItemData)
        .op("setStackableItemQuantity", &InventoryItemSlot::setStackableItemQuantity)
        .op("ForceUnhighlight", &InventoryItemSlot::ForceUnhighlight);
}

void InventoryItemSlot::awake() {
    eng::Selectable::awake();
    frameImage = getComponent<eng::Image>();
    myImage = childComponent<eng::Image>(gameObject(), "ItemImage");
    myName = childComponent<eng::Text>(gameObject(), "ItemName");
    myCount = childComponent<eng::Text>(gameObject(), "ItemCount");
    if (!myImage || !myName || !myCount)
        log().error("InventoryItemSlot '" + gameObject().name() +
                    "' is missing one of ItemImage(Image), ItemName(Text), or ItemCount(Text) child objects!");
    // The siblings are gathered once, and the list includes this slot itself; slots added under
    // the parent later are not in it. A slot without a parent lists only itself, so selectSlot()
    // works the same way in both cases.
    if (eng::GameObject* parent = gameObject().parent()) {
        for (const eng::Transform* t : parent->transform().children())
            if (auto* s = t->gameObject().getComponent<InventoryItemSlot>()) allItemSlots.emplace_back(s);
    } else {
        allItemSlots.emplace_back(this);
    }
    // The slot sets its own colours through paint(), so the Selectable's transition is turned off.
    transition = eng::SelectionTransition::None;
}

void InventoryItemSlot::paint(const eng::Vec4& frame, const eng::Vec4& name) {
    if (eng::Image* f = frameImage.get()) f->color = frame;
    if (eng::Text* n = myName.get()) n->color = name;
}

// The order matters because this slot is in allItemSlots too: the loop returns it to its regular
// colours, and painting it before the loop would lose the highlight. Pointer and selection events
// both arrive here, so moving the pointer onto one slot also clears a slot that was highlighted by
// selection. A slot that is not interactable changes nothing, its neighbours included.
void InventoryItemSlot::selectSlot() {
    if (!isInteractable()) return;
    for (const auto& s : allItemSlots)
        if (InventoryItemSlot* other = s.get()) other->ForceUnhighlight();
    paint(highlightColor, highlightColor);
    highlighted = true;
}

void InventoryItemSlot::ForceUnhighlight() {
    paint(regularColor, regularColor);
    highlighted = false;
}

void InventoryItemSlot::onPointerEnter(eng::PointerEventData& e) {
    eng::Selectable::onPointerEnter(e);
    selectSlot();
}

void InventoryItemSlot::onPointerExit(eng::PointerEventData& e) {
    eng::Selectable::onPointerExit(e);
    ForceUnhighlight();
}

void InventoryItemSlot::onSelect(eng::BaseEventData& e) {
    eng::Selectable::onSelect(e);
    selectSlot();
}

void InventoryItemSlot::onDeselect(eng::BaseEventData& e) {
    eng::Selectable::onDeselect(e);
    ForceUnhighlight();
}

void InventoryItemSlot::setItemData(int index, const InventoryItemData& data) {
    currentInventoryDataIndex = index;
    if (eng::Image* image = myImage.get()) image->sprite = data.ItemImage;
    show(myImage, true);
    if (eng::Text* name = myName.get()) name->text = data.ItemName;
    show(myName, true);
    // The count is written only for a stackable item: a Quantity of 3 with the prefix "x" reads
    // "x3". For another item the old text stays in the component but is hidden.
    if (data.Stackable)
        setStackableItemQuantity(data.Quantity);
    show(myCount, data.Stackable);
    log().info("indice " + std::to_string(index) + " datos imagen " + data.ItemImage);
}

// The sprite and texts keep their last values and are only hidden. Index -1 marks the slot as
// holding nothing, the same value it starts with.
void InventoryItemSlot::clearItemData() {
    show(myImage, false);
    show(myName, false);
    show(myCount, false);
    currentInventoryDataIndex = -1;
}

void InventoryItemSlot::setStackableItemQuantity(int quantity) {
    if (eng::Text* count = myCount.get()) count->text = stackablePrefixString + std::to_string(quantity);
}

void InventoryItemSlot::enableSlot() {
    interactable = true;
    paint(regularColor, regularColor);
    if (eng::Image* image = myImage.get()) image->color = regularColor;
    highlighted = false;
}

// Unlike highlighting, this also tints the item picture, so enableSlot() has to set that colour
// back along with the frame and name.
void InventoryItemSlot::disableSlot() {
    interactable = false;
    paint(disabledColor, disabledColor);
    if (eng::Image* image = myImage.get()) image->color = disabledColor;
    highlighted = false;
}

// ---- InventoryItemInfoPanel ------------------------------------------------------------------

void InventoryItemInfoPanel::describe(eng::TypeBuilder<InventoryItemInfoPanel>& t) {
    t.op("clearItemDetails", &InventoryItemInfoPanel::clearItemDetails);
}

void InventoryItemInfoPanel::awake() {
    myTitle = childComponent<eng::Text>(gameObject(), "ItemTitle");
    myImage = childComponent<eng::Image>(gameObject(), "ItemImage");
    myDescription = childComponent<eng::Text>(gameObject(), "ItemDescription");
    if (!myTitle || !myImage || !myDescription)
        log().error("InventoryItemInfoPanel '" + gameObject().name() +
                    "' is missing one of ItemTitle(Text), ItemImage(Image), or ItemDescription(Text) child objects!");
}

void InventoryItemInfoPanel::setItemDetails(const InventoryItemData& data) {
    if (eng::Text* title = myTitle.get()) title->text = data.ItemName;
    if (eng::Image* image = myImage.get()) image->sprite = data.ItemImage;
    if (eng::Text* description = myDescription.get()) description->text = data.ItemDescription;
    show(myTitle, true);
    show(myImage, true);
    show(myDescription, true);
}

void InventoryItemInfoPanel::clearItemDetails() {
    show(myTitle, false);
    show(myImage, false);
    show(myDescription, false);
}

// ---- InventoryActionsPanel -------------------------------------------------------------------

void InventoryActionsPanel::describe(eng::TypeBuilder<InventoryActionsPanel>& t) {
    // Its operations take three flags: code calls them, not the layout.
    (void)t;
}

void InventoryActionsPanel::awake() {
    holdButton = childComponent<KelMenuButton>(gameObject(), "HoldButton");
    dropButton = childComponent<KelMenuButton>(gameObject(), "DropButton");
    consumeButton = childComponent<KelMenuButton>(gameObject(), "ConsumeButton");
    cancelButton = childComponent<KelMenuButton>(gameObject(), "CancelButton");
    if (!holdButton || !dropButton || !consumeButton)
        log().error("VekInventoryActionsPanel:: One of the Hold, Drop, or Consume buttons are missing! Did you rename "
                    "or remove them?");
}

void InventoryActionsPanel::setButtonStates(bool canHold, bool canDrop, bool canConsume) {
    if (KelMenuButton* b = holdButton.get()) b->setButtonInteractionState(canHold);
    if (KelMenuButton* b = dropButton.get()) b->setButtonInteractionState(canDrop);
    if (KelMenuButton* b = consumeButton.get()) b->setButtonInteractionState(canConsume);
}

// Reads the interactable flag of the buttons themselves: with hold not interactable and the other
// two interactable, it returns drop. Cancel is the fallback whatever its own state, and it is null
// when awake() found no "CancelButton", which the error there does not cover. Callers must
// therefore allow for null.
KelMenuButton* InventoryActionsPanel::getFirstPermittedActionButton() const {
    for (const auto* b : {&holdButton, &dropButton, &consumeButton})
        if (KelMenuButton* button = b->get(); button && button->interactable) return button;
    return cancelButton.get();
}

}  // namespace corvalt
