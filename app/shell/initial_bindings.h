#pragma once

class HomeController;

// Who serves what. The root view registers its controllers lazily when it is first built, in
// this order: the play controller, the browse-history controller and the account controller,
// each made at its first look-up; with them the interfaces the rooms serve from the start. The
// main page serves its own once it exists.
namespace InitialBindings {
void registerInitialControllers();
// The interfaces the main page serves: the score screen's panels and the account panel.
void serveMainPage(HomeController* home);
} // namespace InitialBindings
