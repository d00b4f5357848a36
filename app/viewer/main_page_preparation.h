#pragma once

// Builds the main page beneath the start page once the books are loaded, so its building and the
// first score's decode use the start page's minimum time. Served by the root view; the hand-over
// goes on without it.
class MainPagePreparation
{
public:
    virtual ~MainPagePreparation() = default;
    virtual void prepareMainPage() = 0;
};
