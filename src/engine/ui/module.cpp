/*
 * Makes the interface known to the rest of the engine. One call fills a type registry with the
 * interface's enums and components, each under a text name, and leaves a callback that prepares a
 * world. That callback reaches for the world's UiSystem and hands its touch layer a function
 * telling whether a point lies on the interface. The registration happens during the call, while
 * the callback and the hit test run later, on a world and points not known yet.
 */
#include "engine/modules.h"

#include "engine/input/input.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace eng {

void registerUiTypes(TypeRegistry& registry) {
    // Each string is the registry's own name for an enumerator and does not follow the C++
    // spelling by itself. A new enumerator needs its own pair here.
    registry.addEnum<CanvasScaleMode>({{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                       {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    registry.addEnum<ImageType>({{"Simple", ImageType::Simple},
                                 {"Sliced", ImageType::Sliced},
                                 {"Tiled", ImageType::Tiled},
                                 {"Filled", ImageType::Filled}});
    registry.addEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                  {"Vertical", FillMethod::Vertical},
                                  {"Radial90", FillMethod::Radial90},
                                  {"Radial180", FillMethod::Radial180},
                                  {"Radial360", FillMethod::Radial360}});
    registry.addEnum<FontStyle>({{"Normal", FontStyle::Normal},
                                 {"Bold", FontStyle::Bold},
                                 {"Italic", FontStyle::Italic},
                                 {"BoldAndItalic", FontStyle::BoldAndItalic}});
    registry.addEnum<SelectionTransition>(
        {{"None", SelectionTransition::None}, {"ColorTint", SelectionTransition::ColorTint}});
    registry.addEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                       {"RightToLeft", SliderDirection::RightToLeft},
                                       {"BottomToTop", SliderDirection::BottomToTop},
                                       {"TopToBottom", SliderDirection::TopToBottom}});
    registry.addEnum<ScrollMovement>(
        {{"Unrestricted", ScrollMovement::Unrestricted}, {"Clamped", ScrollMovement::Clamped}});
    registry.addEnum<InputContentType>({{"Standard", InputContentType::Standard},
                                        {"Autocorrected", InputContentType::Autocorrected},
                                        {"IntegerNumber", InputContentType::IntegerNumber},
                                        {"DecimalNumber", InputContentType::DecimalNumber},
                                        {"Alphanumeric", InputContentType::Alphanumeric},
                                        {"Name", InputContentType::Name},
                                        {"EmailAddress", InputContentType::EmailAddress},
                                        {"Password", InputContentType::Password},
                                        {"Pin", InputContentType::Pin}});
    registry.addEnum<InputLineType>({{"SingleLine", InputLineType::SingleLine},
                                     {"MultiLineSubmit", InputLineType::MultiLineSubmit},
                                     {"MultiLineNewline", InputLineType::MultiLineNewline}});

    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<RectMask2D>("RectMask2D");
    // Graphic has a pure virtual kind(), so no plain Graphic can be constructed; Image and Text
    // are the concrete kinds registered here.
    registry.add<Graphic>("Graphic");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Selectable>("Selectable");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<ToggleGroup>("ToggleGroup");
    registry.add<Slider>("Slider");
    registry.add<Dropdown>("Dropdown");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<InputField>("InputField");
    registry.add<EventSystem>("EventSystem");
    registry.add<EventTrigger>("EventTrigger");
    registry.add<OnScreenStick>("OnScreenStick");

    // The installer captures nothing, so it can serve more than one world: what it needs comes in
    // as the argument.
    registry.addSystemInstaller([](World& world) {
        // The result is dropped: the call is made for its effect on the world, before any touch
        // asks for the same system.
        UiSystem::of(world);
        // Touches that land on the interface are not gestures (unless the
        // touch layer is told otherwise). Without an event system the
        // interface takes no touches, so none of them is held back.
        world.input().touch().setUiHitTest([&world](Vec2 p) {
            // The closure keeps a reference to the world, so it must not be called after that
            // world is gone. The system is looked up anew on each call.
            UiSystem& ui = UiSystem::of(world);
            if (!ui.currentEventSystem()) return false;
            // The list is requested for each tested point, so the answer follows what the
            // interface shows at that moment.
            const auto items = ui.drawList(world);
            // The hit is only compared with null, so no pointer into the local list outlives it.
            return ui.hit(items, p) != nullptr;
        });
    });
}

}  // namespace eng
