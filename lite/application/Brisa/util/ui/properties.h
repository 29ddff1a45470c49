#pragma once

// Dynamic properties through which a window adjusts how its widgets are treated.
namespace Zuz::QTProperty {

// int: the least time between two accepted clicks of a button, 600 ms without it.
inline constexpr char BtnTwiceClickMinElepseTimeMs[] = "BtnTwiceClickMinElepseTimeMs";
// bool: clicks on the widget go to the stacked page below.
inline constexpr char TransparentAtStackedWid[] = "TransparentAtStackedWid";
// bool: the widget stays where it is when it is dragged.
inline constexpr char DisableDragMove[] = "__UIUtil_DisableDragMove";

// The overlays that the application's styles paint on buttons. bool, or a QColor where the name says so.
inline constexpr char NoBlendForgroundWhenDisable[] = "NoBlendForgroundWhenDisable";
inline constexpr char Color_ForgroundColorWhenDisable[] = "ForgroundColorWhenDisable";
inline constexpr char NoPushBackgroundWhenMouseDown[] = "NoPushBackgroundWhenMouseDown";
inline constexpr char PushBackgroundWhenStateOn[] = "PushBackgroundWhenStateOn";
inline constexpr char Color_PushBackgroundWhenStateOn[] = "PushBackgroundColorWhenStateOn";
inline constexpr char NoPushBackgroundWhenHover[] = "NoPushBackgroundWhenHover";
// bool: a tool button's icon is scaled to the screen also while it is checked, or under the pointer.
inline constexpr char NoIconSelectIconEffect[] = "NoIconSelectIconEffect";
inline constexpr char NoIconLighterWhenHover[] = "NoIconLighterWhenHover";

}  // namespace Zuz::QTProperty
