#pragma once

#include <QString>

namespace Zuz::Theme {

// The theme's named colours for hosted pages: {"ZuzText":"0x000000",...} and a line feed.
QString GetAllThemeColorsJsonStr();

}  // namespace Zuz::Theme
