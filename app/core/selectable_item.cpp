/*
 * Stores an item's selected flag before signalling, so slots read the new value.
 */
#include "app/core/selectable_item.h"

void setItemSelected(SelectableItem& item, bool selected)
{
    if (item.m_selected == selected)
        return;
    item.m_selected = selected;
    Q_EMIT item.changed();
}
