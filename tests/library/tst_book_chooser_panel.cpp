#include "app/core/event_bus.h"
#include "app/core/panel_request_event.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/book_catalogue_controller.h"
#include "app/library/model/book_selected_event.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/book_catalogue_panel.h"
#include "tests/library/library_test_support.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using LibraryTest::book;

QStringList shownNames(const BookCataloguePanel& panel)
{
    QStringList names;
    for (int i = 0; i < panel.rowCount(); ++i)
        names.append(panel.row(i)->property("bookName").toString());
    return names;
}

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
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

QWidget* rowNamed(const BookCataloguePanel& panel, const QString& name)
{
    for (int i = 0; i < panel.rowCount(); ++i) {
        if (panel.row(i)->property("bookName").toString() == name)
            return panel.row(i);
    }
    return nullptr;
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
    void resetAsksFirst();

private:
    void makePanel();

    std::unique_ptr<TestEnvironment> m_env;
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    BookCatalogueController* m_controller = nullptr;
    std::unique_ptr<QWidget> m_window;
    BookCataloguePanel* m_panel = nullptr;
};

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
    PrefKeys::BookName.set(QStringLiteral("晨星"));
}

void BookChooserPanelTest::cleanup()
{
    m_window.reset();
    m_env.reset();
    m_bookStore.reset();
}

void BookChooserPanelTest::makePanel()
{
    m_controller = Registry::putInstance(new BookCatalogueController());
    m_controller->start();
    m_window = std::make_unique<QWidget>();
    m_window->resize(360, 560);
    m_panel = new BookCataloguePanel(
        m_controller, []() {}, m_window.get());
    m_panel->setGeometry(m_window->rect());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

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
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "溪水", "远方", "自选"}));
    tap(visibleChild<QPushButton>(*m_panel, type));
    if (onlyFollowed)
        tap(visibleChild<QCheckBox>(*m_panel, QStringLiteral("只显示关注的歌本")));
    auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("bookSearch"));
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
        const QList<QLabel*> labels = rowNamed(*m_panel, QStringLiteral("远方"))->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            return label->text() == QStringLiteral("四声部合唱");
        }));
    }
}

void BookChooserPanelTest::typeBarHasNoCustomTypeWithoutACustomBook()
{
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
    tap(rowNamed(*m_panel, QStringLiteral("远方")), QPoint(120, 10));
    QCOMPARE(m_controller->currentBook()->name, QStringLiteral("远方"));
    QVERIFY(waitUntil([&seen]() { return seen.size() == 2; }));
    QCOMPARE(seen, (QStringList{"book 远方", "book panel close"}));
}

void BookChooserPanelTest::followButtonStoresTheFlag()
{
    makePanel();
    auto* follow =
        rowNamed(*m_panel, QStringLiteral("溪水"))->findChild<QPushButton*>(QStringLiteral("followButton"));
    QVERIFY(!follow->property("followed").toBool());
    tap(follow);
    QCoreApplication::processEvents();
    QVERIFY(bookStore()->bookByName(QStringLiteral("溪水"))->isFollowed);
    follow =
        rowNamed(*m_panel, QStringLiteral("溪水"))->findChild<QPushButton*>(QStringLiteral("followButton"));
    QVERIFY(follow->property("followed").toBool());
    const QString personal = databaseFilePath(QLatin1String(kPersonalDatabase));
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
    QVERIFY(m_panel->findChildren<QPushButton*>(QStringLiteral("orderButton")).isEmpty());
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("排序")));
    QCOMPARE(m_panel->findChildren<QPushButton*>(QStringLiteral("orderButton")).size(), 4);
    // The last row's menu would run past the bottom edge: it is lifted inside the window.
    auto* order =
        rowNamed(*m_panel, QStringLiteral("自选"))->findChild<QPushButton*>(QStringLiteral("orderButton"));
    QCOMPARE(order->text(), QStringLiteral("99"));
    tap(order);
    QWidget* layer = m_panel->orderMenu();
    QVERIFY(layer && layer->isVisible());
    QWidget* menu = layer->findChild<QWidget*>(QStringLiteral("orderMenu"));
    QVERIFY(m_window->rect().contains(menu->geometry()));
    QVERIFY(visibleChild<QLabel>(*menu, QStringLiteral("编号小的排序靠前")));
    QCOMPARE(menu->findChildren<QPushButton*>(QStringLiteral("orderChoice")).size(), 9);
    tap(visibleChild<QPushButton>(*menu, QStringLiteral("3")));
    QVERIFY(waitUntil([this]() { return !m_panel->orderMenu(); }));
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "自选", "溪水", "远方"}));
    QCOMPARE(rowNamed(*m_panel, QStringLiteral("自选"))
                 ->findChild<QPushButton*>(QStringLiteral("orderButton"))
                 ->text(),
             QStringLiteral("3"));
    // A tap beside the menu closes it and changes nothing.
    tap(rowNamed(*m_panel, QStringLiteral("远方"))->findChild<QPushButton*>(QStringLiteral("orderButton")));
    QVERIFY(m_panel->orderMenu());
    tap(m_panel->orderMenu(), QPoint(2, 2));
    QVERIFY(waitUntil([this]() { return !m_panel->orderMenu(); }));
    QCOMPARE(shownNames(*m_panel), (QStringList{"晨星", "自选", "溪水", "远方"}));
}

void BookChooserPanelTest::resetAsksFirst()
{
    ScriptedSheets sheets;
    makePanel();
    tap(visibleChild<QPushButton>(*m_panel, QStringLiteral("目录重置")));
    QCOMPARE(sheets.sheets.size(), 1);
    QCOMPARE(sheets.sheets.constFirst().kind, QStringLiteral("confirm"));
    QCOMPARE(sheets.sheets.constFirst().title, QStringLiteral("注意"));
    QCOMPARE(sheets.sheets.constFirst().actionLabels, QStringList{QStringLiteral("重置")});
}

QTEST_MAIN(BookChooserPanelTest)
#include "tst_book_chooser_panel.moc"
