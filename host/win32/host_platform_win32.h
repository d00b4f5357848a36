#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The Windows side of the host's start, with the steps the program and its tests share.
namespace HostPlatform::Win32 {
// One UTF-16 text to UTF-8; no text, an empty one or one that is not valid UTF-16 gives "".
std::string wideToUtf8(const wchar_t* text);
// The process's command-line arguments after the program's own name, split by Windows rules.
std::vector<std::string> collectEntryArguments();

// How the DWM attribute is set: DwmSetWindowAttribute in the program, a recorder in tests.
using DwmAttributeSetter = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
// Reads "AppsUseLightTheme" and sets the title bar dark when it is 0, light otherwise; when
// the value cannot be read, nothing changes.
void applySystemTheme(HWND window, DwmAttributeSetter setter);
// Answers whether the message was a colourisation change, after re-applying the theme.
bool handleNativeMessage(const MSG* message, DwmAttributeSetter setter);
} // namespace HostPlatform::Win32
