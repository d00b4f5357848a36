#pragma once

class HomeController;

// Registers the panels and pages that the frame and the score screen bring: the home tabs page,
// the side menu, the same-name, description and history panels. Later rooms register theirs the
// same way.
namespace PanelOpeners {
void registerFrameOpeners(HomeController* home);
} // namespace PanelOpeners
