#pragma once
// What a pickup asks of components that other folders own, without knowing
// their classes: the throwable tool's size change and landing report (the
// lure doll's CambiaSize), the tag-changing drop effect and the outline.
// A pickup finds the first component of its object implementing each one;
// with none, that effect simply does not happen.

namespace corvalt {

// The throwable tool on a pickup: shrinks or grows it on a drop, tells the
// enemies where it landed, and says whether the hand layer goes on the
// object alone.
class ThrowableTool {
public:
    virtual ~ThrowableTool() = default;
    virtual bool chgSoloPadre() const = 0;
    virtual void DropSize() = 0;
    virtual void AvisaPosicion() = 0;
};

// A visual effect that changes the object's look once it leaves the hand.
class DropEffect {
public:
    virtual ~DropEffect() = default;
    virtual void DropItem() = 0;
};

// The outline that marks an object, told when it enters and leaves the hand.
class PickupOutline {
public:
    virtual ~PickupOutline() = default;
    virtual void ChangeOutline(bool inHand) = 0;
};

}  // namespace corvalt
