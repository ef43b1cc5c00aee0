/*
 * Turns a menu model into a Win32 popup menu and turns the command id picked there back into a
 * choice. Both directions share one numbering, so choiceOf needs the model with its skin items in
 * the order buildPopupMenu saw.
 */
#include "platform/win32/popup_menu.h"

#include "platform/win32/wide_text.h"

namespace sv::win {

UINT commandOf(MenuItem item) {
  return kFirstFixedCommand + static_cast<UINT>(item);
}

std::wstring menuCaption(std::string_view utf8) {
  std::wstring out;
  for (const wchar_t c : widen(utf8)) {
    out.push_back(c);
    if (c == L'&') out.push_back(L'&');
  }
  return out;
}

Menu buildPopupMenu(const PopupMenu& model) {
  Menu root(CreatePopupMenu());
  if (!root) return root;
  for (const MenuEntry& entry : model.entries) {
    switch (entry.kind) {
      case MenuEntryKind::Separator:
        AppendMenuW(root.get(), MF_SEPARATOR, 0, nullptr);
        break;
      case MenuEntryKind::Command:
        // Unlike skin captions, this one skips menuCaption, so a single '&' still marks a
        // mnemonic.
        AppendMenuW(root.get(), MF_STRING, commandOf(entry.item), widen(entry.caption).c_str());
        break;
      case MenuEntryKind::SkinSubmenu: {
        Menu skins(CreatePopupMenu());
        // Leaves only the switch: the remaining entries are still added.
        if (!skins) break;
        for (std::size_t i = 0; i < model.skinItems.size(); ++i) {
          const SkinMenuItem& skin = model.skinItems[i];
          // Hidden skins still use up their index: with items 0 and 2 visible, the ids are 1000
          // and 1002.
          if (!skin.visible) continue;
          const UINT flags = MF_STRING | (skin.checked ? MF_CHECKED : MF_UNCHECKED);
          AppendMenuW(skins.get(), flags, kFirstSkinCommand + static_cast<UINT>(i),
                      menuCaption(skin.caption).c_str());
        }
        // The root destroys its submenus with itself.
        if (AppendMenuW(root.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(skins.get()),
                        widen(entry.caption).c_str())) {
          // Given up only after the append succeeded; until then skins still owns the handle.
          skins.release();
        }
        break;
      }
    }
  }
  return root;
}

std::optional<MenuChoice> choiceOf(UINT command, const PopupMenu& model) {
  if (command >= kFirstSkinCommand) {
    // Cannot wrap below zero after the test above; 1002 gives index 2.
    const std::size_t index = command - kFirstSkinCommand;
    if (index >= model.skinItems.size()) return std::nullopt;
    return MenuChoice{MenuItem::SkinName, static_cast<int>(index)};
  }
  for (const MenuItem item :
       {MenuItem::SetDateTime, MenuItem::Setup, MenuItem::About, MenuItem::Exit}) {
    if (command == commandOf(item)) return MenuChoice{item, 0};
  }
  return std::nullopt;
}

}  // namespace sv::win
