#pragma once

#include <QAbstractListModel>
#include <QList>
#include <functional>
#include <utility>

// The rows of a list as plain records. A view paints a row through its delegate, which reads the
// record of that row, so a list of thousands costs one record each and nothing until a row shows.
// Qt::DisplayRole gives the row's text for accessibility and tests.
class RecordListModelBase : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Repaints the row, e.g. after a file of it appeared; the record stays.
    void touch(int row);
    void touchAll();

protected:
    virtual QString rowText(int row) const = 0;
};

template <typename Record> class RecordListModel : public RecordListModelBase
{
public:
    using TextOf = std::function<QString(const Record&)>;

    explicit RecordListModel(TextOf textOf = {}, QObject* parent = nullptr)
        : RecordListModelBase(parent), m_textOf(std::move(textOf))
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    const QList<Record>& records() const { return m_records; }
    const Record& record(int row) const { return m_records.at(row); }
    // Null for an index of another model or a row that is gone.
    const Record* recordAt(const QModelIndex& index) const
    {
        if (index.model() != this || index.row() < 0 || index.row() >= m_records.size())
            return nullptr;
        return &m_records.at(index.row());
    }

    void setRecords(QList<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }
    void appendRecords(const QList<Record>& records)
    {
        if (records.isEmpty())
            return;
        beginInsertRows(QModelIndex(), int(m_records.size()), int(m_records.size() + records.size() - 1));
        m_records.append(records);
        endInsertRows();
    }
    void insertRecord(int row, Record record)
    {
        beginInsertRows(QModelIndex(), row, row);
        m_records.insert(row, std::move(record));
        endInsertRows();
    }
    void setRecord(int row, Record record)
    {
        if (row < 0 || row >= m_records.size())
            return;
        m_records[row] = std::move(record);
        touch(row);
    }
    void removeRecord(int row)
    {
        if (row < 0 || row >= m_records.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_records.removeAt(row);
        endRemoveRows();
    }
    // What updateRecords changed: from row first on, removed rows went and inserted rows came;
    // when moved, the stretch of that many rows was one row moved from one of its ends to the other.
    struct Update
    {
        int first = 0;
        int removed = 0;
        int inserted = 0;
        bool moved = false;
    };
    // Takes a new list as a change between the rows that stay at both ends (same(old, new) holds
    // for them): those keep their places and get the new records, repainted; one row that moved
    // is moved, else the new rows come in and the old ones between go, one step each. A view then
    // keeps its scroll wherever the list did not change, which a reset would throw to the top.
    template <typename Same> Update updateRecords(QList<Record> records, Same same)
    {
        const int oldCount = int(m_records.size());
        const int newCount = int(records.size());
        int head = 0;
        while (head < oldCount && head < newCount && same(m_records.at(head), records.at(head)))
            ++head;
        int tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               same(m_records.at(oldCount - 1 - tail), records.at(newCount - 1 - tail)))
            ++tail;
        Update update{head, oldCount - head - tail, newCount - head - tail};
        const int span = update.removed;
        const auto sameStretch = [&](int oldFrom, int newFrom, int count) {
            for (int i = 0; i < count; ++i) {
                if (!same(m_records.at(oldFrom + i), records.at(newFrom + i)))
                    return false;
            }
            return true;
        };
        if (span > 1 && update.inserted == span) {
            if (same(m_records.at(head), records.at(head + span - 1)) &&
                sameStretch(head + 1, head, span - 1)) {
                beginMoveRows(QModelIndex(), head, head, QModelIndex(), head + span);
                m_records.move(head, head + span - 1);
                endMoveRows();
                update.moved = true;
            } else if (same(m_records.at(head + span - 1), records.at(head)) &&
                       sameStretch(head, head + 1, span - 1)) {
                beginMoveRows(QModelIndex(), head + span - 1, head + span - 1, QModelIndex(), head);
                m_records.move(head + span - 1, head);
                endMoveRows();
                update.moved = true;
            }
        }
        if (update.moved) {
            m_records = std::move(records);
            Q_EMIT dataChanged(index(0), index(newCount - 1));
            return update;
        }
        for (int row = 0; row < head; ++row)
            m_records[row] = records.at(row);
        for (int i = 0; i < tail; ++i)
            m_records[oldCount - 1 - i] = records.at(newCount - 1 - i);
        // The new rows come in before the old ones go, so the list never gets shorter on the way
        // and the view has no cause to pull its scroll back.
        if (update.inserted > 0) {
            beginInsertRows(QModelIndex(), head, head + update.inserted - 1);
            QList<Record> joined = m_records.mid(0, head);
            joined.reserve(oldCount + update.inserted);
            joined.append(records.mid(head, update.inserted));
            joined.append(m_records.mid(head));
            m_records = std::move(joined);
            endInsertRows();
        }
        if (update.removed > 0) {
            const int from = head + update.inserted;
            beginRemoveRows(QModelIndex(), from, from + update.removed - 1);
            m_records.remove(from, update.removed);
            endRemoveRows();
        }
        if (head > 0)
            Q_EMIT dataChanged(index(0), index(head - 1));
        if (tail > 0)
            Q_EMIT dataChanged(index(newCount - tail), index(newCount - 1));
        return update;
    }

    // The first row whose record satisfies pred, or -1.
    template <typename Pred> int indexWhere(Pred pred) const
    {
        for (int row = 0; row < m_records.size(); ++row) {
            if (pred(m_records.at(row)))
                return row;
        }
        return -1;
    }

protected:
    QString rowText(int row) const override { return m_textOf ? m_textOf(m_records.at(row)) : QString(); }

private:
    TextOf m_textOf;
    QList<Record> m_records;
};
