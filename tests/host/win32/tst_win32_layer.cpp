// The Windows layer of the host under Wine. run_under_wine.sh starts it with the arguments
// 中文, "a b", "" and x"y; it prints one line per failed check and answers 1 when any failed.
#include "host/host_platform.h"
#include "host/win32/host_platform_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Counts over all tests; main turns it into the PASS or FAIL line and the exit code.
int g_failures = 0;

// Records a failure and carries on, so a caller that cannot continue without the checked thing has
// to return by itself.
void check(bool ok, const std::string& what)
{
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Keeps the output plain ASCII whatever the bytes are: the first character of 中文 prints as "e4 b8
// ad ".
std::string hex(const std::string& bytes)
{
    std::string out;
    // Two digits, the space and the terminating zero fill it exactly.
    char buffer[4];
    // Read as unsigned char, since a negative char such as 0xE4 would be widened to ffffffe4 and
    // cut off by the buffer.
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof(buffer), "%02x ", c);
        out += buffer;
    }
    return out;
}

// The brackets make empty arguments visible: {"a b", ""} becomes "[61 20 62 ][]".
std::string join(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& item : list) {
        out += '[';
        out += hex(item);
        out += ']';
    }
    return out;
}

void entryArgumentsArriveAsUtf8()
{
    // The same four arguments that the script passes, without the program name; the first is 中文 in
    // UTF-8 bytes, so the source file's encoding plays no part.
    const std::vector<std::string> expected{"\xE4\xB8\xAD\xE6\x96\x87", "a b", "", "x\"y"};
    const auto collected = HostPlatform::Win32::collectEntryArguments();
    check(collected == expected, "collectEntryArguments gave " + join(collected));
    // Called with no argv at all, so the right result can come only from the command line that
    // Windows holds.
    check(HostPlatform::entryArguments(0, nullptr) == expected,
          "entryArguments is not the wide command line");
}

// Checks valid text of one to four UTF-8 bytes per character, and that a single unpaired or
// swapped surrogate empties the whole result instead of dropping just that character.
void wideToUtf8Table()
{
    struct Case
    {
        const char* name;
        const wchar_t* text;
        std::string utf8;
    };
    // The non-BMP pair D83C DFB5 is 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, in UTF-8 F0 9F 8E
    // B5. The text with the lone high surrogate is written as two literals because a hex escape
    // takes every hex digit that follows, and b is one.
    const Case cases[] = {
        {"no text", nullptr, ""},
        {"empty", L"", ""},
        {"ascii", L"a b", "a b"},
        {"chinese", L"\x4E2D\x6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"non-BMP character", L"x\xD83C\xDFB5y", "x\xF0\x9F\x8E\xB5y"},
        {"lone high surrogate",
         L"a\xD800"
         L"b",
         ""},
        {"lone low surrogate", L"\xDC00", ""},
        {"swapped pair", L"\xDFB5\xD83C", ""},
    };
    for (const Case& c : cases) {
        const std::string got = HostPlatform::Win32::wideToUtf8(c.text);
        check(got == c.utf8, std::string("wideToUtf8 ") + c.name + " gave [" + hex(got) + "]");
    }
}

// One recorded call, holding the value itself and not the pointer, which need not outlive the
// call.
struct DwmCall
{
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
};
// Shared by the theme tests; it is cleared before each action, so its size is the number of calls
// that action made.
std::vector<DwmCall> g_calls;

// Takes the place of the system function that sets a window attribute: it has the same signature
// and calling convention, keeps the arguments and reports success.
HRESULT WINAPI recordDwmAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // Neither TRUE nor FALSE, so a null pointer or a value of another size cannot pass as either
    // in oneCall.
    BOOL flag = -1;
    if (value && size == sizeof(BOOL))
        std::memcpy(&flag, value, sizeof(flag));
    g_calls.push_back({window, attribute, size, flag});
    return S_OK;
}

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kLightTheme = L"AppsUseLightTheme";

// Writes to the current user's registry, the state that applySystemTheme is expected to read
// afresh on each call.
void writeThemeDword(DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, REG_DWORD, &value, sizeof(value));
}

// True for exactly one recorded call with the expected window, attribute, size and flag; a
// repeated call fails as well.
bool oneCall(HWND window, BOOL dark)
{
    return g_calls.size() == 1 && g_calls[0].window == window && g_calls[0].attribute == 20 &&
           g_calls[0].size == 4 && g_calls[0].value == dark;
}

// Walks through the values the theme setting can hold: 0 means dark, other numbers mean light, and
// a missing value or one of the wrong type must lead to no call.
void themeTable()
{
    // Not a real window; the recorder only stores the handle and nothing is drawn.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    struct Case
    {
        const char* name;
        void (*prepare)();
        int calls;
        BOOL dark;
    };
    // The order matters for the missing case, which deletes the number written by the case above
    // it. The dark column is ignored where no call is expected.
    const Case cases[] = {
        {"0: dark", [] { writeThemeDword(0); }, 1, TRUE},
        {"1: light", [] { writeThemeDword(1); }, 1, FALSE},
        {"2: light", [] { writeThemeDword(2); }, 1, FALSE},
        {"missing: no call", [] { RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme); }, 0,
         FALSE},
        {"REG_SZ: no call",
         [] {
             // With its terminator this text takes 4 bytes, the same as a DWORD, so the size alone
             // does not tell them apart; the stored type does.
             const wchar_t text[] = L"0";
             RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, REG_SZ, text, sizeof(text));
         },
         0, FALSE},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Cleared after the preparation, so only what applySystemTheme does is counted.
        g_calls.clear();
        HostPlatform::Win32::applySystemTheme(window, &recordDwmAttribute);
        const bool ok = c.calls == 0 ? g_calls.empty() : oneCall(window, c.dark);
        check(ok, std::string("theme ") + c.name + ": " + std::to_string(g_calls.size()) + " calls");
    }
}

// The colourisation message, posted to a real window and fetched from the queue as Qt's filter
// sees it, re-applies the theme after the value flipped; other messages set nothing.
void colourisationChangeReappliesTheTheme()
{
    // A registered class with the default window procedure is enough: the window is never shown,
    // it only has to own a message queue entry.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraThemeTest";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Velmora", WS_OVERLAPPEDWINDOW, 10, 10,
                                        200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    check(window != nullptr, "no test window");
    if (!window)
        return;
    // Posts one message, empties the window's queue and returns whether the handler took that
    // message. Calls recorded on the way stay in g_calls for the check that follows.
    auto deliver = [window](UINT message) {
        g_calls.clear();
        // Posted, not sent: a sent message goes straight to the window procedure and would never
        // be fetched below as an MSG.
        PostMessageW(window, message, 0, 0);
        MSG msg{};
        bool handled = false;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            // The queue may hold other messages for the window; those are dispatched but not shown
            // to the handler, so they cannot change the result.
            if (msg.message == message)
                handled = HostPlatform::Win32::handleNativeMessage(&msg, &recordDwmAttribute);
            DispatchMessageW(&msg);
        }
        return handled;
    };
    // Each value is written before its message, since the handler is expected to read the setting
    // at that moment. Going from 0 to 1 shows that the first answer is not kept.
    writeThemeDword(0);
    check(deliver(WM_DWMCOLORIZATIONCOLORCHANGED) && oneCall(window, TRUE), "change to dark not applied");
    writeThemeDword(1);
    check(deliver(WM_DWMCOLORIZATIONCOLORCHANGED) && oneCall(window, FALSE), "change to light not applied");
    check(!deliver(WM_SETTINGCHANGE + 0x100) && g_calls.empty(), "another message set the theme");
    check(!HostPlatform::Win32::handleNativeMessage(nullptr, &recordDwmAttribute), "no message was handled");
    DestroyWindow(window);
}

// Looks up one text of the version block under its language key and copies it out. A missing entry
// gives a marker text, which fails the comparison and shows up in the failure line.
std::wstring versionText(const std::vector<char>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value));
}

std::string narrow(const std::wstring& text)
{
    return HostPlatform::Win32::wideToUtf8(text.c_str());
}

// Reads the resources of the running program itself, so it checks what was really linked in: the
// icon group, the version block and the manifest.
void resourcesReadBack()
{
    const HMODULE self = GetModuleHandleW(nullptr);

    // Icon group 101 with the sizes the shell asks for (a width of 0 stands for 256).
    const HRSRC group = FindResourceW(self, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    check(group != nullptr, "no icon group 101");
    if (group) {
        const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(self, group)));
        // The group starts with a 6-byte header whose last two bytes are the count, low byte
        // first. Entries of 14 bytes follow, each beginning with its width, so the third entry's
        // width is at 6 + 14 * 2 = 34.
        const int count = bytes[4] | (bytes[5] << 8);
        std::vector<int> widths;
        for (int i = 0; i < count; ++i)
            widths.push_back(bytes[6 + 14 * i] == 0 ? 256 : bytes[6 + 14 * i]);
        check(widths == std::vector<int>({16, 24, 32, 48, 256}),
              "icon sizes " + std::to_string(widths.size()));
        check(LoadImageW(self, MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, 0) != nullptr,
              "icon 101 does not load");
    }

    // The version block.
    wchar_t file[MAX_PATH];
    GetModuleFileNameW(nullptr, file, MAX_PATH);
    DWORD unused = 0;
    // A size of 0 means there is no version resource; the block is then empty and the function
    // returns before any lookup.
    std::vector<char> block(GetFileVersionInfoSizeW(file, &unused));
    check(!block.empty() && GetFileVersionInfoW(file, 0, static_cast<DWORD>(block.size()), block.data()),
          "no version block");
    if (block.empty())
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields the fixed numeric part. The pointer leads into block, so block must
    // live as long as fixed is used.
    VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(VELMORA_EXPECTED_VERSION, "%u.%u.%u", &major, &minor, &patch);
    const unsigned build = static_cast<unsigned>(std::stoul(VELMORA_EXPECTED_BUILD));
    // Two 16-bit numbers share each DWORD: version 1.2.3 with build 4 gives 0x00010002 here and
    // 0x00030004 below.
    const DWORD high = (major << 16) | minor;
    const DWORD low = (patch << 16) | build;
    check(fixed && fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low, "file version");
    check(fixed && fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low, "product version");
    // The text form joins the same parts with a plus sign, as in 1.2.3+4.
    const std::string text = std::string(VELMORA_EXPECTED_VERSION) + "+" + VELMORA_EXPECTED_BUILD;
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"})
        check(narrow(versionText(block, name)) == text,
              narrow(name) + " is " + narrow(versionText(block, name)));
    for (const wchar_t* name : {L"ProductName", L"InternalName", L"FileDescription"})
        check(versionText(block, name) == L"Velmora",
              narrow(name) + " is " + narrow(versionText(block, name)));

    // The manifest, as text: Wine does not act on its DPI awareness.
    const HRSRC manifestResource = FindResourceW(self, MAKEINTRESOURCEW(1), RT_MANIFEST);
    check(manifestResource != nullptr, "no manifest");
    if (!manifestResource)
        return;
    // Built with the resource's size because a resource need not end with a zero.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(self, manifestResource))),
                               SizeofResource(self, manifestResource));
    // A plain text search, so spelling, case and quotes must match the manifest exactly; each
    // missing piece is reported separately.
    for (const char* needle : {"level=\"asInvoker\"", ">PerMonitorV2<",
                               "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                               "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                               "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                               "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) // Windows 10
        check(manifest.find(needle) != std::string::npos, std::string("manifest lacks ") + needle);
}
} // namespace

// Runs all tests even after a failure, so one run lists everything that is wrong.
int main()
{
    entryArgumentsArriveAsUtf8();
    wideToUtf8Table();
    themeTable();
    colourisationChangeReappliesTheTheme();
    resourcesReadBack();
    std::printf("%s: %d failed\n", g_failures ? "FAIL" : "PASS", g_failures);
    return g_failures ? 1 : 0;
}
