#pragma once
// The inventory screen's widgets: a slot showing one item (image, name and,
// for stackables, the count "x3"), the panel describing the chosen item,
// and the panel of the actions on it. Nothing in play fills them (no screen
// of this game lists the inventory); a layout that holds them gets the
// pointer highlighting and the operations below for an inventory view.
//
//   InventoryItemSlot       children "ItemImage" (Image), "ItemName" and
//                           "ItemCount" (Text)
//   InventoryItemInfoPanel  children "ItemTitle" (Text), "ItemImage" (Image),
//                           "ItemDescription" (Text)
//   InventoryActionsPanel   children "HoldButton", "DropButton",
//                           "ConsumeButton", "CancelButton" (KelMenuButton)

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/ui/selectable.h"
#include "interaction/inventory.h"
#include "ui/menu_widgets.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace corvalt {

class InventoryItemSlot : public eng::Selectable {
public:
    static void describe(eng::TypeBuilder<InventoryItemSlot>& t);
    void awake() override;

    eng::Vec4 regularColor = kMenuRegular;
    eng::Vec4 highlightColor = kMenuHighlight;
    eng::Vec4 disabledColor = kMenuDisabled;
    std::string stackablePrefixString = "x";
    eng::Ref<eng::Image> frameImage, myImage;
    eng::Ref<eng::Text> myName, myCount;
    bool highlighted = false;
    int currentInventoryDataIndex = -1;
    std::vector<eng::Ref<InventoryItemSlot>> allItemSlots;

    int CurrentInventoryDataIndex() const { return currentInventoryDataIndex; }
    void enableSlot();
    void disableSlot();
    void setItemData(int index, const InventoryItemData& data);
    void clearItemData();
    void setStackableItemQuantity(int quantity);
    void ForceUnhighlight();

    void onPointerEnter(eng::PointerEventData& e) override;
    void onPointerExit(eng::PointerEventData& e) override;
    void onSelect(eng::BaseEventData& e) override;
    void onDeselect(eng::BaseEventData& e) override;

private:
    void selectSlot();
    void paint(const eng::Vec4& frame, const eng::Vec4& name);
};

class InventoryItemInfoPanel : public eng::Component {
public:
    static void describe(eng::TypeBuilder<InventoryItemInfoPanel>& t);
    void awake() override;

    eng::Ref<eng::Text> myTitle, myDescription;
    eng::Ref<eng::Image> myImage;

    void setItemDetails(const InventoryItemData& data);
    void clearItemDetails();
};

class InventoryActionsPanel : public eng::Component {
public:
    static void describe(eng::TypeBuilder<InventoryActionsPanel>& t);
    void awake() override;

    eng::Ref<KelMenuButton> holdButton, dropButton, consumeButton, cancelButton;

    void setButtonStates(bool canHold, bool canDrop, bool canConsume);
    // The first of hold, drop and consume that can be used, else cancel.
    KelMenuButton* getFirstPermittedActionButton() const;
};

}  // namespace corvalt
