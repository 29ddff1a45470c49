/*
 * Turns a fixed table of colour names into one JSON object, so a new colour needs only a new row.
 */
#include "lite/application/Brisa/util/misc/theme.h"

#include <utility>

#include "platform/base/json.h"

namespace {

// The values are JSON strings, not numbers, so a page has to parse "0x2196F3" itself. Names must
// be unique, since a later row would overwrite an earlier one.
constexpr std::pair<const char*, const char*> strMapThemeColorName2ThemeColorComment[] = {
    {"SplitLine", "0xE0E0E0"},
    {"ZuzButtonBackground", "0x2196F3"},
    {"ZuzDisableIcon", "0xCCCCCC"},
    {"ZuzHintOrDisableText", "0xCCCCCC"},
    {"ZuzIcon", "0x666666"},
    {"ZuzNoImportentText", "0x666666"},
    {"ZuzNoImportentText2", "0x999999"},
    {"ZuzNotClientBackground", "0xEBEBEB"},
    {"ZuzNotClientBackground2", "0xF5F5F5"},
    {"ZuzSelectionBackground", "0xEFEFEF"},
    {"ZuzText", "0x000000"},
    {"ZuzWinTitleText", "0x191919"},
};

}  // namespace

QString Zuz::Theme::GetAllThemeColorsJsonStr() {
  Json::Value colors;
  for (const auto& [name, value] : strMapThemeColorName2ThemeColorComment) colors[name] = value;
  return QString::fromStdString(platform::WriteJson(colors) + '\n');
}
