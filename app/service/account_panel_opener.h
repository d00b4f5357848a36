#pragma once

// How the account room opens its panel on the main page without knowing the page: the shell
// serves it once the main page exists. Opening the panel while it is shown hides it.
class AccountPanelOpener
{
public:
    virtual ~AccountPanelOpener() = default;
    virtual void openAccountPanel() = 0;

    // Opens the panel through the one served; false when none is (no main page yet).
    static bool open();
};
