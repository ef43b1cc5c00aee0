// What screen readers read on a face window. The window's text is the time it shows, which the
// system's own accessible object reports as its name; the long date goes in as the help text
// through an accessible object of ours that WM_GETOBJECT hands out for the client area: it answers
// the name, the help and the role (a clock) itself and leaves everything else to the system's.
// (Dynamic annotation through IAccPropServices would do the same with less code, but this Wine
// does not implement it, and WM_GETOBJECT can be checked here.)
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sv::win {

// The answer to WM_GETOBJECT for the face window `hwnd` with the texts it has now; none when the
// request is not for its client area (the default handling then answers it).
std::optional<LRESULT> faceObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const std::wstring& name,
                                  const std::wstring& help);

}  // namespace sv::win
