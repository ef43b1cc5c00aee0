// The popup menu of frmMain built from its entries (made from the table of ui/menu_template.h in
// the program's language) by one function, and the mapping from the command the menu returns back
// to the item of the model.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/win32/handles.h"
#include "ui/toolkit.h"

namespace sv::win {

// Command ids: the fixed items by their MenuItem, the skin items from kFirstSkinCommand on by
// their index in the model. 0 is what TrackPopupMenu returns when nothing was chosen.
inline constexpr UINT kFirstFixedCommand = 1;
inline constexpr UINT kFirstSkinCommand = 1000;

UINT commandOf(MenuItem item);

// Builds the menu of the model's entries with its skin items; null when the system refuses.
Menu buildPopupMenu(const PopupMenu& model);

// The choice a command stands for; none for 0 or a command the model does not have.
std::optional<MenuChoice> choiceOf(UINT command, const PopupMenu& model);

// A menu caption shows '&' as a mnemonic marker; a file name's own '&' is doubled to show as is.
std::wstring menuCaption(std::string_view utf8);

}  // namespace sv::win
