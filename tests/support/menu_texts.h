#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

// The texts of a menu's entries in their order, as the user reads them.
inline QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}
