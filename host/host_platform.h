#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The few steps of the program's start that differ by platform. Free of Qt, so the Windows
// side builds and is tested with the cross compiler alone.
namespace HostPlatform {
// Windows: attach to the parent's console (or open one under a debugger), initialise COM.
// Linux: reads the font configuration on a thread of its own while the toolkit and the module
// load, since the start page's first text would otherwise wait for it.
void beginProcess();
// Waits for what beginProcess started, before anything reads fonts; safe from any thread.
void finishBeginProcess();
void endProcess();

// The arguments after the program's own name, as UTF-8 bytes. Called before the UI toolkit
// takes its own options out of argv. Windows reads the wide command line; Linux passes argv.
std::vector<std::string> entryArguments(int argc, char** argv);

// The module's file inside "data" beside the program.
const char* moduleFileName();

// Windows: the title bar follows the system's light or dark theme. Linux: nothing.
void applySystemTheme(std::uintptr_t nativeWindow);
// Windows: a colourisation change among the native messages re-applies the theme of its window.
void handleNativeMessage(const void* message);
} // namespace HostPlatform
