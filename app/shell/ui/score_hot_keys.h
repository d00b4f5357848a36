#pragma once

#include "app/platform/hot_key_service.h"

#include <QList>
#include <QPointer>
#include <functional>

class HomeController;
class ScoreController;

// The main window's sixty key combinations, registered once the score page has its controller.
// An action whose panel or service is not there yet does nothing.
class ScoreHotKeys
{
public:
    struct Row
    {
        quint32 usage; // HID page << 16 | usage
        Qt::KeyboardModifiers modifiers;
        std::function<void()> action;
    };

    ScoreHotKeys(ScoreController* score, HomeController* home, std::function<void()> openNumberPad);

    // In table order: ..., Ctrl+F2..F10, F2..F10, Ctrl+keypad 0..9, Ctrl+0..9 of the main row.
    QList<Row> rows() const;
    void registerAll(HotKeyService& service) const;

    // "F2" to "F10" of the function-key usages.
    static QString labelOf(quint32 usage);

private:
    QPointer<ScoreController> m_score;
    QPointer<HomeController> m_home;
    std::function<void()> m_openNumberPad;
};
