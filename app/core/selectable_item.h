#pragma once

#include <QObject>
#include <utility>

// One item of a list (a book, a score entry, an upload, a task) with the selected flag of its
// row; the row listens and rebuilds when the flag changes.
class SelectableItem : public QObject
{
    Q_OBJECT
public:
    explicit SelectableItem(QObject* parent = nullptr) : QObject(parent) {}

    bool isSelected() const { return m_selected; }

Q_SIGNALS:
    void changed();

private:
    friend void setItemSelected(SelectableItem& item, bool selected);
    bool m_selected = false;
};

// Sets the flag and notifies only when it changes.
void setItemSelected(SelectableItem& item, bool selected);

// The wrapper of one value of type T.
template <typename T> class SelectableOf : public SelectableItem
{
public:
    explicit SelectableOf(T item, QObject* parent = nullptr) : SelectableItem(parent), m_item(std::move(item))
    {
    }
    const T& item() const { return m_item; }

private:
    T m_item;
};
