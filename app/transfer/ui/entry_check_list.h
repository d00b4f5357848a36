#pragma once

#include "app/transfer/model/remote_entry.h"
#include "app/widgets/record_list_view.h"

#include <QPointer>

class EntryCheckListModel;

// The checked file list of the backup and LAN transfer pages: one line per entry with a check
// box bound to its selected flag, a grey folder or file icon and its name. Pressing a folder's
// line outside the box opens it; pressing a file's line does nothing. A folder of many thousand
// files costs one record a line; only the lines in sight are painted.
class EntryCheckList : public RecordListView
{
    Q_OBJECT
public:
    static constexpr int kLineHeight = 40;

    explicit EntryCheckList(QWidget* parent = nullptr);

    void setEntries(const RemoteEntryList& entries);
    const RemoteEntryList& entries() const;
    // Where the check box of a line lies, relative to the line's top left; a press there only
    // toggles the box.
    QRect checkBoxRect() const;

Q_SIGNALS:
    void folderPressed(const RemoteEntryPtr& entry);

private:
    void lineTapped(int row, const QPoint& posInRow);

    EntryCheckListModel* m_model = nullptr;
    // The context of the connections to the shown entries: replaced with the entries, so the
    // lines of an earlier folder stop listening at once.
    QPointer<QObject> m_watch;
};
