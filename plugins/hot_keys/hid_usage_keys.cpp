#include "plugins/hot_keys/hid_usage_keys.h"

#include <Qt>

std::optional<UsageKey> keyForHidUsage(quint32 usage)
{
    const quint32 page = usage >> 16;
    const quint32 id = usage & 0xFFFF;
    if (page == 0x0C) {
        switch (id) {
        case 0xB0:
            return UsageKey{Qt::Key_MediaPlay};
        case 0xB5:
            return UsageKey{Qt::Key_MediaNext};
        case 0xB6:
            return UsageKey{Qt::Key_MediaPrevious};
        case 0xB7:
            return UsageKey{Qt::Key_MediaStop};
        case 0xCD:
            return UsageKey{Qt::Key_MediaTogglePlayPause};
        default:
            return std::nullopt;
        }
    }
    if (page != 0x07)
        return std::nullopt;
    if (id >= 0x04 && id <= 0x1D)
        return UsageKey{int(Qt::Key_A + (id - 0x04))};
    if (id >= 0x1E && id <= 0x26)
        return UsageKey{int(Qt::Key_1 + (id - 0x1E))};
    if (id >= 0x3A && id <= 0x45)
        return UsageKey{int(Qt::Key_F1 + (id - 0x3A))};
    if (id >= 0x59 && id <= 0x61)
        return UsageKey{int(Qt::Key_1 + (id - 0x59)), true};
    switch (id) {
    case 0x27:
        return UsageKey{Qt::Key_0};
    case 0x28:
        return UsageKey{Qt::Key_Return};
    case 0x29:
        return UsageKey{Qt::Key_Escape};
    case 0x2B:
        return UsageKey{Qt::Key_Tab};
    case 0x2C:
        return UsageKey{Qt::Key_Space};
    case 0x35:
        return UsageKey{Qt::Key_QuoteLeft};
    case 0x4A:
        return UsageKey{Qt::Key_Home};
    case 0x4B:
        return UsageKey{Qt::Key_PageUp};
    case 0x4C:
        return UsageKey{Qt::Key_Delete};
    case 0x4D:
        return UsageKey{Qt::Key_End};
    case 0x4E:
        return UsageKey{Qt::Key_PageDown};
    case 0x4F:
        return UsageKey{Qt::Key_Right};
    case 0x50:
        return UsageKey{Qt::Key_Left};
    case 0x51:
        return UsageKey{Qt::Key_Down};
    case 0x52:
        return UsageKey{Qt::Key_Up};
    case 0x62:
        return UsageKey{Qt::Key_0, true};
    default:
        return std::nullopt;
    }
}
