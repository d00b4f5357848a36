#pragma once

#include <QtGlobal>
#include <optional>

// The Qt key of a USB HID usage (page << 16 | usage) of the keyboard and consumer pages, and
// whether it lies on the number pad, so a keypad digit never stands for its main-row twin.
struct UsageKey
{
    int key = 0;
    bool keypad = false;
};

std::optional<UsageKey> keyForHidUsage(quint32 usage);
