#pragma once

#include "app/transfer/model/remote_entry.h"

#include <QScrollArea>

class QHBoxLayout;

// The folders leading to the one on show, side by side in a row that scrolls sideways; each is
// a text button, the current one disabled. Shared by the backup and the LAN transfer pages.
class BreadcrumbBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit BreadcrumbBar(QWidget* parent = nullptr);

    // Builds the row again from the list; it scrolls to its end, where the current folder is.
    void setEntries(const RemoteEntryList& entries);
    const RemoteEntryList& entries() const { return m_entries; }

Q_SIGNALS:
    void entryPressed(const RemoteEntryPtr& entry);

private:
    RemoteEntryList m_entries;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
