#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling list of a side panel: rows stacked from the top, without frame or gaps, the
// room below them left empty.
class RowList : public QScrollArea
{
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);

    int rowCount() const;
    QWidget* row(int index) const;
    // Deletes every row.
    void clearRows();
    // Adds the row below the others; the list takes it over.
    void addRow(QWidget* row);

private:
    QVBoxLayout* m_rows = nullptr;
};
