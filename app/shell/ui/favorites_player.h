#pragma once

#include "app/library/favorites_panel_controller.h"

// The favourites panel's way to the player, filled from the play controller.
FavoritesPlayer favoritesPlayer();
