#pragma once

#include "app/transfer/model/remote_entry.h"

#include <QScrollArea>

class QCheckBox;
class QVBoxLayout;

// The checked file list of the backup and LAN transfer pages: one line per entry with a check
// box bound to its selected flag, a grey folder or file icon and its name. Pressing a folder's
// line outside the box opens it; pressing a file's line does nothing.
class EntryCheckList : public QScrollArea
{
    Q_OBJECT
public:
    explicit EntryCheckList(QWidget* parent = nullptr);

    void setEntries(const RemoteEntryList& entries);
    const RemoteEntryList& entries() const { return m_entries; }
    // The line of an entry, for tests and the view's key handling.
    QWidget* lineAt(int index) const;
    QCheckBox* checkBoxAt(int index) const;

Q_SIGNALS:
    void folderPressed(const RemoteEntryPtr& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RemoteEntryList m_entries;
    QList<QWidget*> m_lines;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
