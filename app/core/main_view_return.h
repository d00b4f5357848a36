#pragma once

#include "app/core/registry.h"

// Brings the score screen back as the main page shown, hiding a shown words editor first. The
// main page serves it; the "返回主界面" buttons of other pages call it and hide without it.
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
