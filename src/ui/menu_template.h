// The popup menu as a data table: the order of its items, their captions and the place of the
// skin items. A toolkit builds the real menu from it with one function.
#pragma once

#include <array>
#include <string_view>

#include "ui/texts.h"
#include "ui/toolkit.h"

namespace sv {

enum class MenuEntryKind { Command, Separator, SkinSubmenu };

struct MenuTemplateEntry {
  MenuEntryKind kind;
  MenuItem item;  // the command of a Command entry
  std::string_view caption;
};

// The root "Menu" is never shown itself; these are its entries in order. The skin submenu holds
// one item per entry of PopupMenu::skinItems.
inline constexpr std::array<MenuTemplateEntry, 8> kPopupMenuTemplate = {{
    {MenuEntryKind::Command, MenuItem::SetDateTime, texts::kMenuSetDateTime},
    {MenuEntryKind::Command, MenuItem::Setup, texts::kMenuSetup},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, "-"},
    {MenuEntryKind::SkinSubmenu, MenuItem::SkinName, texts::kMenuSkins},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, "-"},
    {MenuEntryKind::Command, MenuItem::About, texts::kMenuAbout},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, "-"},
    {MenuEntryKind::Command, MenuItem::Exit, texts::kMenuExit},
}};

}  // namespace sv
