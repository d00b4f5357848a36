/*
 * Carries out the Windows steps of the host's start and end: console, COM, arguments and title bar
 * theme. The HostPlatform functions at the bottom are thin; those for arguments and theme pass on
 * to the Win32 helpers, which take the DWM setter as a parameter. The theme is read from the
 * registry on each call and no state is kept here between calls.
 */
#include "host/win32/host_platform_win32.h"
#include "host/host_platform.h"

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <iostream>

namespace {
// The immersive dark mode attribute of Windows 10 20H1 and later.
constexpr DWORD kDarkModeAttribute = 20;

// Under a debugger with no console to attach to, the output goes to a console of its own.
void openDebugConsole()
{
    // Fails when the process already has a console; the streams then stay as they are.
    if (!AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // The C++ streams follow the C streams again.
    std::ios::sync_with_stdio();
}
} // namespace

std::string HostPlatform::Win32::wideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The count with the terminator, refusing lone surrogates.
    const int withTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    const std::size_t length = std::wcslen(text);
    // A count of 0 means the conversion failed and 1 means only the terminator, so both give "".
    // The length must fit an int because the second call takes it as one.
    if (withTerminator <= 1 || length > static_cast<std::size_t>(INT_MAX))
        return {};
    const auto size = static_cast<std::string::size_type>(withTerminator - 1);
    if (size > std::string().max_size())
        return {};
    std::string utf8(size, '\0');
    // Given the length without the terminator, the call writes no terminator either. For "é" the
    // first count is 3, the string gets 2 bytes and 2 must be written.
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length),
                                            utf8.data(), withTerminator - 1, nullptr, nullptr);
    if (written != withTerminator - 1)
        return {};
    return utf8;
}

std::vector<std::string> HostPlatform::Win32::collectEntryArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return arguments;
    // Index 0 is the program's name. An argument that cannot be converted stays in the list as "",
    // so the later ones keep their positions.
    for (int i = 1; i < count; ++i)
        arguments.push_back(wideToUtf8(split[i]));
    // The array and its strings are one block, freed once, after the last of them has been copied.
    LocalFree(split);
    return arguments;
}

void HostPlatform::Win32::applySystemTheme(HWND window, DwmAttributeSetter setter)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS)
        return;
    // The registry value says light, the attribute says dark, so the sense is turned round: 0
    // gives TRUE, 1 gives FALSE.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    setter(window, kDarkModeAttribute, &dark, sizeof(dark));
}

bool HostPlatform::Win32::handleNativeMessage(const MSG* message, DwmAttributeSetter setter)
{
    if (!message || message->message != WM_DWMCOLORIZATIONCOLORCHANGED)
        return false;
    // The message only triggers the update; the theme itself is read afresh from the registry.
    applySystemTheme(message->hwnd, setter);
    return true;
}

void HostPlatform::beginProcess()
{
    // Without a parent console and without a debugger, the program runs with no console at all.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        openDebugConsole();
    // COM belongs to the calling thread, so endProcess has to run on this same thread to balance
    // it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

// beginProcess leaves nothing running here, so a caller on another thread goes straight on.
void HostPlatform::finishBeginProcess() {}

void HostPlatform::endProcess()
{
    CoUninitialize();
}

std::vector<std::string> HostPlatform::entryArguments(int, char**)
{
    // argv is in the ANSI code page; the wide command line keeps every character.
    return Win32::collectEntryArguments();
}

const char* HostPlatform::moduleFileName()
{
    return "libapp.dll";
}

void HostPlatform::applySystemTheme(std::uintptr_t nativeWindow)
{
    Win32::applySystemTheme(reinterpret_cast<HWND>(nativeWindow), &DwmSetWindowAttribute);
}

void HostPlatform::handleNativeMessage(const void* message)
{
    Win32::handleNativeMessage(static_cast<const MSG*>(message), &DwmSetWindowAttribute);
}
