/*
 * Drives the book chooser with real mouse events and checks what it shows, what it stores and
 * which events it posts. Each test gets its own environment, personal database and book store from
 * init, adjusts them if needed, and only then calls makePanel, which starts the controller and
 * shows the panel in a small window. Helpers find widgets by their visible text and rows by book
 * name, so taps follow what a user sees. Some checks read pixels, because the follow glyph, the
 * pressed row and the current book's mark are painted, not separate widgets.
 */
#include "app/core/event_bus.h"
#include "app/core/panel_request_event.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/book_catalogue_controller.h"
#include "app/library/catalogue_update.h"
#include "app/library/model/book_selected_event.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/book_catalogue_panel.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
using LibraryTest::book;

// A row's text is the name, and below it the remark when there is one.
QStringList shownNames(const BookCataloguePanel& panel)
{
    // Keeps the part before the first line break, so "远方\n四声部合唱" gives "远方". The order is that of
    // the rows, so an index here is also a row number.
    QStringList names;
    for (const QString& text : RecordListRows::texts(panel.bookRows()))
        names.append(text.section(QLatin1Char('\n'), 0, 0));
    return names;
}

// Returns the first visible widget of the type with exactly this text, or null. Hidden ones are
// passed over, so a widget that is not on show cannot be tapped by mistake.
template <class T> T* visibleChild(QWidget& parent, const QString& text)
{
    for (T* widget : parent.findChildren<T*>()) {
        if (widget->isVisible() && widget->text() == text)
            return widget;
    }
    return nullptr;
}

// A tap as a user makes it; widgets that a rebuild adds show once the loop has run.
void tap(QWidget* widget, QPoint at = QPoint())
{
    // A null widget from visibleChild is recorded as a failure here, and the helper returns
    // without a click.
    QVERIFY(widget);
    // A default QPoint makes QTest click the widget's centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

int rowNamed(const BookCataloguePanel& panel, const QString& name)
{
    return int(shownNames(panel).indexOf(name));
}

// Taps a part of the named row: its follow glyph, its order button, or elsewhere.
enum class RowPart
{
    follow,
    order,
    body
};
void tapRow(const BookCataloguePanel& panel, const QString& name, RowPart part)
{
    // Gives -1 for a name that is not on show, which the next check reports with the name.
    const int row = rowNamed(panel, name);
    QVERIFY2(row >= 0, qPrintable(name));
    const int width = panel.bookRows()->viewport()->width();
    // The rectangles are relative to the row and depend on the viewport's width, so they are asked
    // for anew at each tap.
    const QPoint at = part == RowPart::follow  ? BookCataloguePanel::followRect(width).center()
                      : part == RowPart::order ? BookCataloguePanel::orderRect(width).center()
                                               : QPoint(120, 10);
    QVERIFY(RecordListRows::tap(panel.bookRows(), row, at));
    QCoreApplication::processEvents();
}

// The share of the follow glyph's pixels in the colour (the theme colour once followed).
double followInk(const BookCataloguePanel& panel, int row, const QColor& color)
{
    // followRect is relative to the row; moving it by the row's corner gives the place in the
    // viewport that is grabbed.
    const QRect rect = BookCataloguePanel::followRect(panel.bookRows()->viewport()->width())
                           .translated(panel.bookRows()->rowRect(row).topLeft());
    const QImage image = panel.bookRows()->viewport()->grab(rect).toImage();
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts when its three channel differences add up to less than 40, which lets
            // softened edges in: 10 + 10 + 10 counts, 20 + 15 + 10 does not.
            hits += std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                        std::abs(pixel.blue() - color.blue()) <
                    40;
        }
    }
    // The lower bound of 1 avoids a division by zero when the grabbed picture is empty.
    return double(hits) / std::max(1, image.width() * image.height());
}
} // namespace

// The book chooser "选择歌本" on real widgets: the type bar, the filters, a pick, a follow and
// the order menu, as a user taps them.
class BookChooserPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void typeBarAndFiltersChooseTheRows_data();
    void typeBarAndFiltersChooseTheRows();
    void typeBarHasNoCustomTypeWithoutACustomBook();
    void aPickPostsTheBookThenTheClose();
    void followButtonStoresTheFlag();
    void orderMenuStaysInsideAndMovesTheBook();
    void fiftyBooksKeepThePressedRowWhereItWas();
    void resetAsksFirst();
    void resetMarksTheCurrentBookAtOnce();

private:
    void makePanel();

    std::unique_ptr<TestEnvironment> m_env;
    // Optional so that it can be created after the environment in init and ended at a chosen point
    // in cleanup.
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    BookCatalogueController* m_controller = nullptr;
    std::unique_ptr<QWidget> m_window;
    // A child of m_window and deleted with it, so the pointer is valid only between makePanel and
    // cleanup.
    BookCataloguePanel* m_panel = nullptr;
};

// Prepares the data but no panel. The five books cover each type, a remark, a followed and an
// unfollowed book, and one that must stay hidden.
void BookChooserPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_bookStore.emplace();
    QVERIFY(LibraryTest::makePersonal());
    // "隐藏" has order index 0 and is never listed.
    bookStore()->editableBooks() = {book(1, "晨星", 0, 1, true), book(2, "溪水", 0, 2, false),
                                    book(3, "远方", 1, 3, false, "四声部合唱"), book(4, "隐藏", 0, 0, true),
                                    book(5, "自选", 2, 5, false)};
    // The controller takes its current book from this stored name, so 晨星 is the current book in
    // tests that change nothing.
    PrefKeys::BookName.set(QStringLiteral("晨星"));
}

void BookChooserPanelTest::cleanup()
{
    // The window goes first because its panel still uses the controller and the books.
    m_window.reset();
    m_env.reset();
    m_bookStore.reset();
}

void BookChooserPanelTest::makePanel()
{
    m_controller = Registry::putInstance(new BookCatalogueController());
    m_controller->start();
    m_window = std::make_unique<QWidget>();
    // A fixed size, since the number of rows in sight and the places of the row buttons follow
    // from it.
    m_window->resize(360, 560);
    m_panel = new BookCataloguePanel(
        m_controller, []() {}, m_window.get());
    m_panel->setGeometry(m_window->rect());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Types 0, 1 and 2 of the books in init appear under 常用歌本, 其他歌本 and 自定义. The last two rows search:
// "合唱" matches only the remark of 远方, and "溪" is combined with a type. 隐藏 is missing from each
// expected list.
void BookChooserPanelTest::typeBarAndFiltersChooseTheRows_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("onlyFollowed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("全部") << "全部" << false << QString() << QStringList{"晨星", "溪水", "远方", "自选"};
    QTest::newRow("常用歌本") << "常用歌本" << false << QString() << QStringList{"晨星", "溪水"};
    QTest::newRow("其他歌本") << "其他歌本" << false << QString() << QStringList{"远方"};
    QTest::newRow("自定义") << "自定义" << false << QString() << QStringList{"自选"};
    QTest::newRow("only followed") << "全部" << true << QString() << QStringList{"晨星"};
    QTest::newRow("a remark") << "全部" << false << "合唱" << QStringList{"远方"};
    QTest::newRow("a name among the common books") << "常用歌本" << false << "溪" << QStringList{"溪水"};
}

void BookChooserPanelTest::typeBarAndFiltersChooseTheRows()
{
    QFETCH(QString, type);
    QFETCH(bool, onlyFollowed);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    makePanel();
    // The starting list, checked before any tap, so that a later match is the effect of the
    // filters.
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "溪水", "远方", "自选"}));
    tap(visibleChild<QPushButton>(*m_panel, type));
    if (onlyFollowed)
        tap(visibleChild<QCheckBox>(*m_panel, QStringLiteral("只显示关注的歌本")));
    auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("bookSearch"));
    // The search field exists from the start but stays hidden until 筛选 is tapped.
    QVERIFY(!field->isVisible());
    if (!text.isEmpty()) {
        tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("筛选")));
        QVERIFY(field->isVisible());
        QCOMPARE(field->placeholderText(), QStringLiteral("搜索歌本名或备注"));
        field->insert(text); // as an input method commits it
    }
    QCOMPARE(shownNames(*m_panel), shown);
    // The chosen type stays marked after the bar is rebuilt.
    QVERIFY(visibleChild<QPushButton>(*m_panel, type)->isChecked());
    if (shown.contains(QStringLiteral("远方"))) {
        const QStringList texts = RecordListRows::texts(m_panel->bookRows());
        QCOMPARE(texts.at(rowNamed(*m_panel, QStringLiteral("远方"))), QStringLiteral("远方\n四声部合唱"));
    }
}

void BookChooserPanelTest::typeBarHasNoCustomTypeWithoutACustomBook()
{
    // Removes 自选, the only book of type 2. This comes before makePanel, so the type bar is first
    // built without it.
    bookStore()->editableBooks().removeLast();
    makePanel();
    QStringList types;
    for (const QPushButton* toggle : m_panel->findChildren<QPushButton*>(QStringLiteral("typeToggle")))
        types.append(toggle->text());
    QCOMPARE(types, (QStringList{"全部", "常用歌本", "其他歌本"}));
}

void BookChooserPanelTest::aPickPostsTheBookThenTheClose()
{
    makePanel();
    // Both subscriptions write to this one list, which is how the order of two different event
    // types can be compared. It is declared before context and therefore outlives it.
    QStringList seen;
    QObject context;
    EventBus::instance().subscribe<BookSelectedEvent>(&context, [&seen](const BookSelectedEvent& e) {
        seen.append(QStringLiteral("book ") + e.book->name);
    });
    EventBus::instance().subscribe<PanelRequestEvent>(&context, [&seen](const PanelRequestEvent& e) {
        seen.append(QStringLiteral("%1 %2")
                        .arg(e.kind == PanelRequestKind::book ? "book panel" : "other")
                        .arg(e.action == PanelRequestAction::close ? "close" : "open"));
    });
    tapRow(*m_panel, QStringLiteral("远方"), RowPart::body);
    // The controller's current book has changed by the time the tap returns, while the two events
    // are waited for.
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("远方"));
    QVERIFY(waitUntil([&seen]() { return seen.size() == 2; }));
    QCOMPARE(seen, (QStringList{"book 远方", "book panel close"}));
}

void BookChooserPanelTest::followButtonStoresTheFlag()
{
    makePanel();
    QVERIFY(!bookStore()->bookByName(QStringLiteral("溪水"))->isFollowed);
    // No pixel near the theme colour before the follow, so ink found later comes from the tap. Row
    // 1 is 溪水.
    QCOMPARE(followInk(*m_panel, 1, m_controller->themeColor()), 0.0);
    tapRow(*m_panel, QStringLiteral("溪水"), RowPart::follow);
    QVERIFY(bookStore()->bookByName(QStringLiteral("溪水"))->isFollowed);
    // A follow neither picks the book nor moves its row; the glyph takes the theme colour.
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("晨星"));
    QCOMPARE(rowNamed(*m_panel, QStringLiteral("溪水")), 1);
    QTRY_VERIFY(followInk(*m_panel, 1, m_controller->themeColor()) > 0.05);
    const QString personal = databaseFilePath(QLatin1String(kPersonalDatabase));
    // The store changes at once but the database row is waited for. It is read with a separate
    // connection, so the check sees what was really written.
    QVERIFY(waitUntil([&personal]() {
        return LibraryTest::query(
                   personal, QStringLiteral("select * from Book where BookId=2 and IsFavorite=1 and ts=0"))
                   .rows.size() == 1;
    }));
    // The only-followed filter now keeps it.
    tap(visibleChild<QCheckBox>(*m_panel, QStringLiteral("只显示关注的歌本")));
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "溪水"}));
}

void BookChooserPanelTest::orderMenuStaysInsideAndMovesTheBook()
{
    makePanel();
    // Out of sort mode the order button's place is part of the row: a tap there picks the book.
    tapRow(*m_panel, QStringLiteral("溪水"), RowPart::order);
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("溪水"));
    QVERIFY(!m_panel->orderMenu());
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("排序")));
    // Entering sort mode gives a book without an order group the number 99, behind the nine groups
    // the menu offers.
    QCOMPARE(bookStore()->bookByName(QStringLiteral("自选"))->customOrder, qint64(99));
    // The last row's menu would run past the bottom edge: it is lifted inside the window.
    m_window->resize(360, 330);
    m_panel->setGeometry(m_window->rect());
    QCoreApplication::processEvents();
    tapRow(*m_panel, QStringLiteral("自选"), RowPart::order);
    QWidget* layer = m_panel->orderMenu();
    QVERIFY(layer && layer->isVisible());
    QWidget* menu = layer->findChild<QWidget*>(QStringLiteral("orderMenu"));
    QVERIFY(m_window->rect().contains(menu->geometry()));
    QVERIFY(visibleChild<QLabel>(*menu, QStringLiteral("编号小的排序靠前")));
    // One button for each order group that can be chosen.
    QCOMPARE(menu->findChildren<QPushButton*>(QStringLiteral("orderChoice")).size(), 9);
    tap(visibleChild<QPushButton>(*menu, QStringLiteral("3")));
    QVERIFY(waitUntil([this]() { return !m_panel->orderMenu(); }));
    // Group 3 takes 自选 from the last place to the second: it passes 溪水 and 远方 but stays behind 晨星.
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "自选", "溪水", "远方"}));
    QCOMPARE(bookStore()->bookByName(QStringLiteral("自选"))->customOrder, qint64(3));
    // A tap beside the menu closes it and changes nothing.
    tapRow(*m_panel, QStringLiteral("远方"), RowPart::order);
    QVERIFY(m_panel->orderMenu());
    // The menu lies on a layer of its own; the point 2,2 belongs to that layer but is outside the
    // menu.
    tap(m_panel->orderMenu(), QPoint(2, 2));
    QVERIFY(waitUntil([this]() { return !m_panel->orderMenu(); }));
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "自选", "溪水", "远方"}));
}

// Fifty books, the view scrolled to the middle: a heart pressed there changes that row only, and
// an order group moves the book with the view left where it was.
void BookChooserPanelTest::fiftyBooksKeepThePressedRowWhereItWas()
{
    // Replaces the books from init. They are numbered from 1 and rows from 0, so row 25 is 歌本26.
    bookStore()->editableBooks().clear();
    for (int i = 1; i <= 50; ++i)
        bookStore()->editableBooks().append(
            book(i, QStringLiteral("歌本%1").arg(i), 0, i, false, QStringLiteral("备注%1").arg(i)));
    // The name stored by init belongs to a book that is now gone, so a new current book is named.
    PrefKeys::BookName.set(QStringLiteral("歌本1"));
    makePanel();
    RecordListView* rows = m_panel->bookRows();
    QCOMPARE(m_panel->rowCount(), 50);
    // The range appears only after the rows are laid out; setting a value earlier would be cut to
    // 0.
    QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
    rows->verticalScrollBar()->setValue(BookCataloguePanel::kRowHeight * 22);
    QCoreApplication::processEvents();
    // Read back, because the bar limits the value to its range; later checks compare with the
    // position really reached.
    const int scroll = rows->verticalScrollBar()->value();
    const QList<int> shown = RecordListRows::shownRows(rows);
    QVERIFY(shown.contains(25));
    QVERIFY2(shown.size() < 15, "only a screen of rows lies in the viewport");
    const QRect pressedAt = rows->rowRect(25);

    // A row held down is drawn pressed until the press ends.
    const auto blankOf = [rows](int row) {
        // A spot 20 pixels from the row's right edge and 4 below its top, used as plain background
        // whose colour shows the pressed state.
        return rows->viewport()
            ->grab(rows->rowRect(row))
            .toImage()
            .pixelColor(rows->rowRect(row).width() - 20, 4);
    };
    const QColor unpressed = blankOf(27);
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, rows->rowRect(27).center());
    QTRY_VERIFY(blankOf(27).lightness() < unpressed.lightness());
    // Moving 40 pixels with the button down ends the press, so the release that follows must not
    // pick a book.
    QTest::mouseMove(rows->viewport(), rows->rowRect(27).center() + QPoint(0, 40));
    QTRY_COMPARE(blankOf(27), unpressed);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, rows->rowRect(27).center() + QPoint(0, 40));
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("歌本1"));

    // Created after the list is filled, so only changes from here on are counted. A reset or a
    // removal would make the view lose its place, while dataChanged repaints the row where it is.
    QSignalSpy resets(m_panel->bookModel(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(m_panel->bookModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(m_panel->bookModel(), &QAbstractItemModel::dataChanged);
    tapRow(*m_panel, QStringLiteral("歌本26"), RowPart::follow);
    QVERIFY(bookStore()->bookByName(QStringLiteral("歌本26"))->isFollowed);
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);
    QCOMPARE(rows->rowRect(25).top(), pressedAt.top());
    QCOMPARE(RecordListRows::shownRows(rows), shown);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removals.count(), 0);
    QCOMPARE(changes.count(), 1);
    // The first argument of the signal is the top left index of the changed range.
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 25);
    QTRY_VERIFY(followInk(*m_panel, 25, m_controller->themeColor()) > 0.05);
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("歌本1"));

    // With only followed books shown, unfollowing keeps the row until the next filter change.
    tap(visibleChild<QCheckBox>(*m_panel, QStringLiteral("只显示关注的歌本")));
    QCOMPARE(shownNames(*m_panel), QStringList{QStringLiteral("歌本26")});
    tapRow(*m_panel, QStringLiteral("歌本26"), RowPart::follow);
    QVERIFY(!bookStore()->bookByName(QStringLiteral("歌本26"))->isFollowed);
    // The row stays although its book no longer passes the filter, so a mistaken tap can be undone
    // on the spot.
    QCOMPARE(shownNames(*m_panel), QStringList{QStringLiteral("歌本26")});
    tap(visibleChild<QCheckBox>(*m_panel, QStringLiteral("只显示关注的歌本")));
    QCOMPARE(m_panel->rowCount(), 50);

    // Group 1 moves book 40 above the others; the rows in sight stay where they were.
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("排序")));
    // The filtered list had a single row and nothing to scroll, so the earlier position is set
    // again before the order is changed.
    rows->verticalScrollBar()->setValue(scroll);
    QCoreApplication::processEvents();
    tapRow(*m_panel, QStringLiteral("歌本30"), RowPart::order);
    QVERIFY(m_panel->orderMenu());
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);
    tap(visibleChild<QPushButton>(*m_panel->orderMenu(), QStringLiteral("1")));
    QVERIFY(waitUntil([this]() { return !m_panel->orderMenu(); }));
    // 歌本30 moves from row 29 to the top, above even the current book, and the scroll position does
    // not follow it.
    QCOMPARE(shownNames(*m_panel).constFirst(), QStringLiteral("歌本30"));
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);
    // The spy has run since before the first follow, so this covers the filter changes as well as
    // the move.
    QCOMPARE(resets.count(), 0);
}

void BookChooserPanelTest::resetAsksFirst()
{
    // Records the sheets that would be shown; it exists before the panel so that the confirmation
    // lands here. The test presses nothing and checks only what is asked.
    ScriptedSheets sheets;
    makePanel();
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("目录重置")));
    QCOMPARE(sheets.sheets.size(), 1);
    QCOMPARE(sheets.sheets.constFirst().kind, QStringLiteral("confirm"));
    QCOMPARE(sheets.sheets.constFirst().title, QStringLiteral("注意"));
    QCOMPARE(sheets.sheets.constFirst().actionLabels, QStringList{QStringLiteral("重置")});
}

// The reset as the catalogue's reload makes it: the same books as new objects.
class FreshBooksReset : public CatalogueReset
{
public:
    explicit FreshBooksReset(SongBookStore* store) : m_store(store) {}
    QCoro::Task<bool> resetCatalogueDatabase() override
    {
        // The copies are gathered in a list of their own, since the loop is still reading the
        // store's books. Each copy has the same values at a new address.
        QList<SongBookPtr> fresh;
        for (const SongBookPtr& old : m_store->books())
            fresh.append(SongBookPtr::create(*old));
        m_store->editableBooks() = fresh;
        m_store->sort();
        // Raised last, so a test that sees the count change finds the new books already in place
        // and sorted.
        ++resets;
        co_return true;
    }
    int resets = 0;

private:
    SongBookStore* m_store;
};

void BookChooserPanelTest::resetMarksTheCurrentBookAtOnce()
{
    ScriptedSheets sheets;
    const auto reset = std::make_shared<FreshBooksReset>(bookStore());
    // Put in service before the panel is made, and in effect until the end of the test.
    Registry::Serving<CatalogueReset> serving(reset);
    makePanel();
    // Names the rows with the theme colour at their left edge, read 2 pixels in at half height.
    // The comparison is exact, so the bar must be painted in that plain colour.
    auto marked = [this]() {
        QStringList names;
        const QStringList shown = shownNames(*m_panel);
        for (int row = 0; row < shown.size(); ++row) {
            const QRect rect = m_panel->bookRows()->rowRect(row);
            const QImage image = m_panel->bookRows()->viewport()->grab(rect).toImage();
            if (image.pixelColor(2, image.height() / 2) == m_controller->themeColor())
                names << shown.at(row);
        }
        return names;
    };
    QCOMPARE(marked(), QStringList{QStringLiteral("晨星")});
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("目录重置")));
    // Confirms the sheet opened by the tap above, which starts the reset.
    sheets.press();
    QVERIFY(waitUntil([&]() { return reset->resets == 1; }));
    QCoreApplication::processEvents();
    // Each book is now another object, so a mark tied to the old object would be gone; it has to
    // be found again for the new one.
    QCOMPARE(marked(), QStringList{QStringLiteral("晨星")});
    // The rows are the reloaded books: a pick is the store's own book.
    tapRow(*m_panel, QStringLiteral("溪水"), RowPart::body);
    // Compares the pointers, not the names: a row still holding a book from before the reset has
    // the right name but fails here.
    QCOMPARE(m_controller->currentBook(), bookStore()->bookByName(QStringLiteral("溪水")));
}

QTEST_MAIN(BookChooserPanelTest)
#include "tst_book_chooser_panel.moc"
