// The popup menu as a data table: the order of its items, the texts of their captions and the
// place of the skin items. The window logic turns it into the entries of PopupMenu in the
// language the program speaks, and a toolkit builds the real menu from those with one function.
#pragma once

#include <array>
#include <vector>

#include "ui/texts.h"
#include "ui/toolkit.h"

namespace sv {

struct MenuTemplateEntry {
  MenuEntryKind kind;
  MenuItem item;   // the command of a Command entry
  TextId caption;  // unused for a separator
};

// The root "Menu" is never shown itself; these are its entries in order. The skin submenu holds
// one item per entry of PopupMenu::skinItems.
inline constexpr std::array<MenuTemplateEntry, 8> kPopupMenuTemplate = {{
    {MenuEntryKind::Command, MenuItem::SetDateTime, TextId::MenuSetDateTime},
    {MenuEntryKind::Command, MenuItem::Setup, TextId::MenuSetup},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, TextId::MenuSetDateTime},
    {MenuEntryKind::SkinSubmenu, MenuItem::SkinName, TextId::MenuSkins},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, TextId::MenuSetDateTime},
    {MenuEntryKind::Command, MenuItem::About, TextId::MenuAbout},
    {MenuEntryKind::Separator, MenuItem::SetDateTime, TextId::MenuSetDateTime},
    {MenuEntryKind::Command, MenuItem::Exit, TextId::MenuExit},
}};

// The entries of the table with their captions in `texts`; a separator's caption is "-".
inline std::vector<MenuEntry> popupMenuEntries(const Texts& texts) {
  std::vector<MenuEntry> entries;
  for (const MenuTemplateEntry& e : kPopupMenuTemplate) {
    entries.push_back({e.kind, e.item,
                       e.kind == MenuEntryKind::Separator ? std::string("-")
                                                          : std::string(texts.get(e.caption))});
  }
  return entries;
}

}  // namespace sv
