#pragma once

// Dynamic properties through which a window adjusts how its widgets are treated.
namespace Zuz::QTProperty {

// int: the least time between two accepted clicks of a button, 600 ms without it.
inline constexpr char BtnTwiceClickMinElepseTimeMs[] = "BtnTwiceClickMinElepseTimeMs";
// bool: clicks on the widget go to the stacked page below.
inline constexpr char TransparentAtStackedWid[] = "TransparentAtStackedWid";
// bool: the widget stays where it is when it is dragged.
inline constexpr char DisableDragMove[] = "__UIUtil_DisableDragMove";

}  // namespace Zuz::QTProperty
