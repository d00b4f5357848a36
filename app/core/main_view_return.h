#pragma once

#include "app/core/registry.h"

// The home button "返回主界面" of the work pages: it hides a shown words editor and makes the
// score screen the page shown. The shell serves it; a page without it hides its button.
class MainViewReturn
{
public:
    virtual ~MainViewReturn() = default;
    virtual void returnToMainView() = 0;
};

inline void returnToMainView()
{
    if (const auto target = Registry::service<MainViewReturn>())
        target->returnToMainView();
}
