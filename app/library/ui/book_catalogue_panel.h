#pragma once

#include "app/library/book_catalogue_controller.h"
#include "app/library/model/song_book.h"
#include "app/widgets/record_list_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QHBoxLayout;
class RecordListView;

using BookCatalogueModel = RecordListModel<SongBookPtr>;

// The book chooser "选择歌本": the visible books in their order, filtered by type, text and the
// followed flag; a row follows its book or makes it current, and in sort mode puts it into an
// order group. The header also offers the catalogue reset.
class BookCataloguePanel : public QWidget
{
    Q_OBJECT
public:
    BookCataloguePanel(BookCatalogueController* controller, std::function<void()> onClose,
                       QWidget* parent = nullptr);

    BookCatalogueController* controller() const { return m_controller; }
    static constexpr int kRowHeight = 52;

    int rowCount() const;
    RecordListView* bookRows() const { return m_rows; }
    BookCatalogueModel* bookModel() const { return m_model; }
    // Where a row's follow glyph and, in sort mode, its order button lie in the row.
    static QRect followRect(int rowWidth);
    static QRect orderRect(int rowWidth);
    // The order menu of a row's order button (its rectangle in the window), laid over the whole
    // window.
    QWidget* showOrderMenu(const SongBookPtr& book, const QRect& button);
    QWidget* orderMenu() const { return m_orderMenu; }
    void openResetSheet();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRows();
    void tapRow(int row, const QPoint& posInRow);
    void rebuildTypes();
    void refreshHeader();

    QPointer<BookCatalogueController> m_controller;
    QCheckBox* m_onlyFollowed = nullptr;
    QLineEdit* m_search = nullptr;
    BookCatalogueModel* m_model = nullptr;
    RecordListView* m_rows = nullptr;
    QWidget* m_typeBar = nullptr;
    QHBoxLayout* m_typeRow = nullptr;
    QPointer<QWidget> m_orderMenu;
};

// The confirm action of the reset sheet: one reset per sheet at a time, then the last viewed
// score is shown again from the new catalogue. Answers whether the sheet closes.
QCoro::Task<bool> resetBooksAction(std::shared_ptr<bool> running);
