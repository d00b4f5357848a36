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
