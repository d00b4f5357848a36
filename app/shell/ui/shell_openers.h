#pragma once

class HomeController;

// Registers the shell's own side panels and menu actions: the settings page, the share page,
// the usage-scene menu and the colour chooser.
namespace ShellOpeners {
void registerOpeners(HomeController* home);
} // namespace ShellOpeners
