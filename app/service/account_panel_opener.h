#pragma once

#include <functional>

// How the account room opens its panel on the main page without knowing the page: the shell
// registers the opener once the main page exists. Opening the panel while it is shown hides it.
class AccountPanelOpener
{
public:
    static void setOpener(std::function<void()> opener);
    static bool hasOpener();
    // False when no opener is registered (no main page yet).
    static bool open();
};
