/*
 * Checks the catalogue's book filtering, ordering, grouping and jump offsets without opening a
 * window. Part of the tests call free functions and CatalogueIndex helpers on small hand-made
 * lists. The rest build a TestEnvironment, then a TestBookStore, then a controller, and drive it
 * through its setters or through the BookName preference. The locals are destroyed in reverse, so
 * a controller goes before the store and environment it was started on. Writes, events and the
 * keyword filter are waited for, as they may arrive after the call returns.
 */
#include "app/core/event_bus.h"
#include "app/core/panel_request_event.h"
#include "app/core/preference_keys.h"
#include "app/library/book_catalogue_controller.h"
#include "app/library/catalogue_index.h"
#include "app/library/catalogue_index_controller.h"
#include "app/library/model/book_selected_event.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QTest>

namespace {
// Leaves id and bookName unset, so the grouping tests can rest just on number, strokes, category,
// addendum flag and tag.
SongPtr score(qint64 no, qint64 strokes, const QString& category, bool addendum = false,
              const QString& tag = QString())
{
    auto song = SongPtr::create();
    song->no = no;
    song->numberOfStrokes = strokes;
    song->category = category;
    song->isAddendum = addendum;
    song->multiTag = tag;
    song->name = QStringLiteral("歌%1").arg(no);
    return song;
}

using LibraryTest::book;

QStringList names(const QList<SongBookPtr>& books)
{
    QStringList list;
    for (const SongBookPtr& b : books)
        list.append(b->name);
    return list;
}

QStringList labels(const QList<CatalogueGroup>& groups)
{
    QStringList list;
    for (const CatalogueGroup& group : groups)
        list.append(group.label);
    return list;
}
} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once per
// row. There is no init(), so a test that needs an environment builds its own.
class CatalogueIndexTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooserFilter_data();
    void chooserFilter();
    void orderMenuStaysInside_data();
    void orderMenuStaysInside();
    void orderGroupThreeMovesTheBook();
    void retapPostsBothEvents();
    void categorySectionsSkipBadParts();
    void strokesInIntegerOrder();
    void groupOrderPutsAppendixFirst();
    void jumpToACategory();
    void bookWithoutCategoriesHasThreeTabs();
    void keywordFiltersOnceAfterABurst();
};

// Type -1 stands for no restriction on type. The expected names keep the order of the book list.
void CatalogueIndexTest::chooserFilter_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onlyFollowed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all visible books")
        << qint64(-1) << QString() << false << QStringList{"晨星", "溪水", "远方", "自选"};
    QTest::newRow("common books") << qint64(0) << QString() << false << QStringList{"晨星", "溪水"};
    QTest::newRow("other books") << qint64(1) << QString() << false << QStringList{"远方"};
    QTest::newRow("custom books") << qint64(2) << QString() << false << QStringList{"自选"};
    // 合唱 is in no book name, just in the remark 四声部合唱 of 远方, so this row fails if the text is
    // matched against names alone.
    QTest::newRow("remark matches") << qint64(-1) << QStringLiteral("合唱") << false << QStringList{"远方"};
    QTest::newRow("followed with text") << qint64(-1) << QStringLiteral("溪") << true << QStringList{"溪水"};
}

void CatalogueIndexTest::chooserFilter()
{
    QFETCH(qint64, type);
    QFETCH(QString, text);
    QFETCH(bool, onlyFollowed);
    QFETCH(QStringList, shown);
    // 隐藏 has type 0 like 晨星 and 溪水, but its fourth argument is 0. It is therefore missing from
    // both the unrestricted row and the type 0 row.
    const QList<SongBookPtr> books{book(1, "晨星", 0, 1, false), book(2, "溪水", 0, 2, true),
                                   book(3, "远方", 1, 3, false, "四声部合唱"), book(4, "隐藏", 0, 0, true),
                                   book(5, "自选", 2, 5, false)};
    QCOMPARE(names(filterChooserBooks(books, type, text, onlyFollowed)), shown);
}

// The menu is centred on y and then kept within the height of 700. For y = 300 the top is 300 -
// 182 / 2 = 209. For 690 it would be 599, too low for a menu 182 high, so it stops at 518. For 40
// it would be -51, so it becomes 0.
void CatalogueIndexTest::orderMenuStaysInside_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("top");
    QTest::newRow("middle") << 300 << 209;
    QTest::newRow("bottom edge") << 690 << 700 - 182;
    QTest::newRow("top edge") << 40 << 0;
}

void CatalogueIndexTest::orderMenuStaysInside()
{
    QFETCH(int, y);
    QFETCH(int, top);
    QCOMPARE(orderMenuTop(y, 700), top);
}

void CatalogueIndexTest::orderGroupThreeMovesTheBook()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makePersonal());
    // Before the call the order values are 甲 4, 丙 5 and 乙 99. Moving 乙 to 3 puts it ahead of both,
    // and 甲 still precedes 丙.
    auto a = book(1, "甲", 0, 1, true);
    a->customOrder = 4;
    auto b = book(2, "乙", 0, 2, true);
    b->customOrder = 99;
    auto c = book(3, "丙", 0, 3, true);
    c->customOrder = 5;
    bookStore->editableBooks() = {a, c, b};
    BookCatalogueController controller;
    controller.start();
    controller.setOrderGroup(b, 3);
    QCOMPARE(names(bookStore->books()), (QStringList{"乙", "甲", "丙"}));
    QCOMPARE(names(controller.filteredBooks()), (QStringList{"乙", "甲", "丙"}));
    // The database is polled because the row may be written after setOrderGroup returns. The query
    // wants the new order and ts=0 in the same row.
    QVERIFY(waitUntil([]() {
        return LibraryTest::query(
                   databaseFilePath(QLatin1String(kPersonalDatabase)),
                   QStringLiteral("select * from Book where BookId=2 and OrderIndex=3 and ts=0"))
                   .rows.size() == 1;
    }));
}

// Choosing the book that is already current must still announce it and close the panel, in that
// order. Skipping the call because nothing changed would leave the panel open.
void CatalogueIndexTest::retapPostsBothEvents()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    auto a = book(1, "甲", 0, 1, false);
    bookStore->editableBooks() = {a};
    // Set before start(), so that 甲 is already the current book when it is chosen below.
    PrefKeys::BookName.set(QStringLiteral("甲"));
    BookCatalogueController controller;
    controller.start();
    QCOMPARE(controller.currentBook(), a);
    QCOMPARE(controller.typeNames().size(), 3); // no custom book, no "自定义"
    QStringList seen;
    // Declared after seen and so destroyed before it; the handlers hold a reference to seen.
    QObject context;
    EventBus::instance().subscribe<BookSelectedEvent>(&context, [&seen](const BookSelectedEvent& e) {
        seen.append(QStringLiteral("book ") + e.book->name);
    });
    EventBus::instance().subscribe<PanelRequestEvent>(&context, [&seen](const PanelRequestEvent& e) {
        seen.append(e.action == PanelRequestAction::close ? QStringLiteral("close") : QStringLiteral("open"));
    });
    controller.chooseBook(a);
    QVERIFY(waitUntil([&seen]() { return seen.size() == 2; }));
    QCOMPARE(seen, (QStringList{"book 甲", "close"}));
}

void CatalogueIndexTest::categorySectionsSkipBadParts()
{
    // Semicolons part the sections, a bar ends the heading and commas part the names. The empty
    // part, 坏条目 with no bar and A|B|C with two bars are dropped, which leaves one section.
    const auto sections = CatalogueIndex::categorySections(QStringLiteral("诗歌|赞美,感恩;;坏条目;A|B|C"));
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.first().heading, QStringLiteral("诗歌"));
    QCOMPARE(sections.first().names, (QStringList{"赞美", "感恩"}));
}

void CatalogueIndexTest::strokesInIntegerOrder()
{
    // The counts include 12 because as text it would sort before 3 and 7.
    const QList<SongPtr> songs{score(1, 12, ""), score(2, 3, ""), score(3, 7, "")};
    QCOMPARE(labels(CatalogueIndex::strokeGroups(songs)), (QStringList{"3", "7", "12"}));
}

void CatalogueIndexTest::groupOrderPutsAppendixFirst()
{
    // All five have five strokes, so they share one group and only the order inside it is tested.
    // The addendum comes first, then numbers ascend, then tags decide between equal numbers: the b
    // score is given before the a score but must follow it.
    const QList<SongPtr> songs{score(2, 5, ""), score(5, 5, "", false, "b"), score(1, 5, ""),
                               score(5, 5, "", false, "a"), score(1, 5, "", true)};
    const auto groups = CatalogueIndex::strokeGroups(songs);
    QCOMPARE(groups.size(), 1);
    QStringList order;
    for (const SongPtr& s : groups.first().songs)
        order.append((s->isAddendum ? QStringLiteral("附") : QString()) + QString::number(s->no) +
                     s->multiTag);
    QCOMPARE(order, (QStringList{"附1", "1", "2", "5a", "5b"}));
}

void CatalogueIndexTest::jumpToACategory()
{
    QList<SongPtr> songs;
    for (int i = 0; i < 4; ++i)
        songs.append(score(i + 1, 1, "赞美"));
    songs.append(score(10, 1, "祷告"));
    songs.append(score(11, 1, "祷告"));
    songs.append(score(12, 1, "感恩"));
    const auto groups = CatalogueIndex::categoryGroups(songs);
    QCOMPARE(labels(groups), (QStringList{"赞美", "祷告", "感恩"}));
    // The offset is the height of all that lies above the heading. The figures fit headings of 50
    // and rows of 55: 50 + 4 * 55 = 270 for 赞美 and 50 + 2 * 55 = 160 for 祷告 make 430.
    QCOMPARE(CatalogueIndex::labelOffset(groups, QStringLiteral("感恩")), 430);
    // An unknown label gives the height of the whole list, here one more heading and one more row,
    // 105.
    QCOMPARE(CatalogueIndex::labelOffset(groups, QStringLiteral("无此类")), 430 + 105);
}

void CatalogueIndexTest::bookWithoutCategoriesHasThreeTabs()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    auto withCategories = book(1, "甲", 0, 1, false);
    withCategories->categorys = QStringLiteral("诗歌|赞美");
    withCategories->songs = {score(1, 2, "赞美")};
    withCategories->songsLoadedAt = 1;
    auto plain = book(2, "乙", 0, 2, false);
    plain->songs = {score(1, 2, "")};
    plain->songsLoadedAt = 1;
    bookStore->editableBooks() = {withCategories, plain};
    PrefKeys::BookName.set(QStringLiteral("甲"));
    CatalogueIndexController controller;
    controller.start();
    QCOMPARE(controller.tabLabels().size(), 4);
    // Tab 3 exists just for a book with categories. With the scroll offset it is state that must
    // not carry over to the next book.
    controller.showTab(3);
    controller.setScrollOffset(300);
    // Changing the preference is enough to switch the book. The checks follow without a wait, so
    // the controller must have reacted before set() returns.
    PrefKeys::BookName.set(QStringLiteral("乙"));
    QCOMPARE(controller.tabLabels(), (QStringList{"编号", "笔画", "拼音"}));
    QCOMPARE(controller.shownTab(), 0);
    QCOMPARE(controller.scrollOffset(), 0);
    QCOMPARE(controller.title(), QStringLiteral("乙"));
}

void CatalogueIndexTest::keywordFiltersOnceAfterABurst()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    auto a = book(1, "甲", 0, 1, false);
    a->songs = {score(1, 2, "恩典"), score(2, 2, "")};
    a->songs.at(1)->name = QStringLiteral("恩友");
    a->songsLoadedAt = 1;
    bookStore->editableBooks() = {a};
    PrefKeys::BookName.set(QStringLiteral("甲"));
    CatalogueIndexController controller;
    controller.start();
    int filtered = 0;
    // Connected after start(), so signals sent while starting are not counted.
    connect(&controller, &CatalogueIndexController::numbersChanged, this, [&filtered]() { ++filtered; });
    controller.setKeyword(QStringLiteral("恩"));
    controller.setKeyword(QStringLiteral("恩友"));
    // The wait runs the event loop, so the delayed filter can fire. The extra 200 ms leaves time
    // for a second, unwanted run to show up in the count.
    QTest::qWait(CatalogueIndexController::kKeywordDelayMs + 200);
    QCOMPARE(filtered, 1);
    QCOMPARE(controller.numberList().size(), 1);
    // The result must come from the last keyword, 恩友, which fits the second score alone.
    QCOMPARE(controller.numberList().first()->name, QStringLiteral("恩友"));
}

// Needs no widgets, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(CatalogueIndexTest)
#include "tst_catalogue_index.moc"
