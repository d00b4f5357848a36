#pragma once

// The controllers the root view registers lazily when it is first built, in this order:
// the play controller, the browse-history controller and the account controller. Each is made
// at its first look-up.
namespace InitialBindings {
void registerInitialControllers();
}
