#pragma once

#include "app/widgets/record_list_view.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <functional>

// What one row of an upload page's list shows: the title with a red mark at its right, and a
// second line with an optional red text after it.
struct UploadRowText
{
    QString title;
    bool titleBold = false;
    QString mark;
    QString detail;
    QColor detailColour;
    QString detailMark;
};

// The list of an upload page over a record model: rows are painted from their texts, the chosen
// row in the theme's light colour; only the chosen row may carry widgets of its own (its
// buttons), laid over it, so a list of hundreds of uploads holds one row of widgets.
class UploadRowList : public RecordListView
{
    Q_OBJECT
public:
    using TextOf = std::function<UploadRowText(int row)>;

    UploadRowList(QMargins margins, int lineSpacing, TextOf textOf, QWidget* parent = nullptr);

    UploadRowText rowText(int row) const { return m_textOf(row); }
    int chosenRow() const { return m_chosen.isValid() ? m_chosen.row() : -1; }
    // The row drawn as chosen, and the widget that takes its place (null: painted like the
    // others, in the light colour). The earlier chosen row is painted again.
    void setChosen(int row, QWidget* widget);
    QWidget* chosenWidget() const { return m_chosenWidget; }
    // The fill of a chosen row without a widget of its own; the theme's light colour unless set.
    void setChosenColour(const QColor& colour) { m_chosenColour = colour; }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    friend class UploadRowDelegate;

    TextOf m_textOf;
    QMargins m_margins;
    int m_lineSpacing;
    QPersistentModelIndex m_chosen;
    QPointer<QWidget> m_chosenWidget;
    QColor m_chosenColour;
};
