#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/search_panel_controller.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/search_panel.h"
#include "tests/library/library_test_support.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// Book 1 is followed; 201 has a song, 202 an accompaniment; 203 and 204 have stored words.
const char* const kCatalogue =
    "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,5,1,0),(2,'晚祷',0,5,2,0);"
    "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,remark) values"
    "(201,1,'恩典一','恩典一',1,'',0,3,0,1,1,NULL),"
    "(202,2,'恩典二','恩典二',4,'',1,0,4,1,1,'合唱'),"
    "(203,1,'平安夜','平安夜',2,'',0,0,0,1,1,NULL),"
    "(204,2,'你的爱','你的爱',3,'',0,0,0,1,1,NULL);";
const char* const kPersonal = "insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,1,1,1);";
const char* const kWords = "insert into words(id,content) values(203,'灯光明亮照我心'),(204,'灯下静候');";

QList<qint64> shownIds(const SearchPanel& panel)
{
    QList<qint64> ids;
    for (int i = 0; i < panel.rowCount(); ++i)
        ids.append(panel.row(i)->property("scoreId").toLongLong());
    return ids;
}

QStringList labelTexts(QWidget* row)
{
    QStringList texts;
    for (const QLabel* label : row->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

template <class T> T* child(QWidget& panel, const QString& text)
{
    // Buttons of a rebuilt layer may wait for their deletion: only the shown ones count.
    for (T* widget : panel.findChildren<T*>()) {
        if (widget->isVisible() && widget->text() == text)
            return widget;
    }
    return nullptr;
}
} // namespace

// The search panel "歌谱搜索" on real widgets over real database files: what a user types,
// ticks and taps, and what the rows show.
class SearchPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void titleSearchShowsRowsAndOpensOne();
    void filtersAndBookNarrowTheRows_data();
    void filtersAndBookNarrowTheRows();
    void lyricSearchUsesTheWords();
    void nothingFoundSaysSo();
    void historyRunsATermAndClears();

private:
    // Types the term and presses Enter, then waits for the rows.
    void searchFor(const QString& term);

    std::unique_ptr<TestEnvironment> m_env;
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    std::optional<ServiceTestState> m_serviceState;
    std::unique_ptr<LocalServiceLauncher> m_service;
    std::unique_ptr<RecordedToasts> m_toasts;
    SearchPanelController* m_controller = nullptr;
    std::unique_ptr<SearchPanel> m_panel;
    QList<SongPtr> m_opened;
};

void SearchPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    // The lyric search asks the service first; it fails here, so the stored words answer.
    m_serviceState.emplace();
    m_service = std::make_unique<LocalServiceLauncher>();
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    QVERIFY(m_service->setFault(QStringLiteral("/image/search"), QStringLiteral("status:500")));
    PrefKeys::TestApiHost.set(m_service->apiUrl());
    m_bookStore.emplace();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    QCoro::waitFor(bookStore()->reload());
    QCOMPARE(bookStore()->books().size(), 2);
    m_toasts = std::make_unique<RecordedToasts>();
    m_controller = Registry::putInstance(new SearchPanelController());
    m_opened.clear();
    m_panel = std::make_unique<SearchPanel>(
        m_controller, []() {}, [this](const SongPtr& song) { m_opened.append(song); });
    m_panel->resize(420, 640);
    m_panel->show();
}

void SearchPanelTest::cleanup()
{
    m_panel.reset();
    m_toasts.reset();
    m_service.reset();
    m_serviceState.reset();
    m_bookStore.reset();
    m_env.reset();
}

void SearchPanelTest::searchFor(const QString& term)
{
    m_panel->termField()->setFocus();
    m_panel->termField()->setText(term);
    QTest::keyClick(m_panel->termField(), Qt::Key_Return);
    QVERIFY(waitUntil([this, &term]() {
        return !m_controller->loading() && m_controller->words() == splitSearchTerm(term);
    }));
    QCoreApplication::processEvents();
}

void SearchPanelTest::titleSearchShowsRowsAndOpensOne()
{
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    // The followed book comes first.
    QCOMPARE(shownIds(*m_panel), (QList<qint64>{201, 202}));
    const QStringList second = labelTexts(m_panel->row(1));
    QVERIFY2(second.contains(QStringLiteral("附4")), qPrintable(second.join('|')));
    QVERIFY(second.contains(QStringLiteral("恩典二(合唱)")));
    QVERIFY(std::any_of(second.cbegin(), second.cend(),
                        [](const QString& text) { return text.startsWith(QStringLiteral("晚祷")); }));
    QCOMPARE(PrefKeys::SearchHistory.get(), QStringLiteral("<恩典>"));

    QTest::mouseClick(m_panel->row(1), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.constFirst()->id, qint64(202));
    QCOMPARE(m_opened.constFirst()->bookName.value_or(QString()), QStringLiteral("晚祷"));
}

void SearchPanelTest::filtersAndBookNarrowTheRows_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<bool>("withSongTicked");
    QTest::newRow("含歌曲") << QStringList{"含歌曲"} << QString() << QList<qint64>{201} << true;
    QTest::newRow("含伴奏 unticks 含歌曲")
        << QStringList{"含歌曲", "含伴奏"} << QString() << QList<qint64>{202} << false;
    QTest::newRow("ticked twice is off again")
        << QStringList{"含歌曲", "含歌曲"} << QString() << QList<qint64>{201, 202} << false;
    QTest::newRow("a book by its name")
        << QStringList{} << QStringLiteral("晚祷") << QList<qint64>{202} << false;
    QTest::newRow("an unknown book is every book")
        << QStringList{} << QStringLiteral("无此书") << QList<qint64>{201, 202} << false;
}

void SearchPanelTest::filtersAndBookNarrowTheRows()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, book);
    QFETCH(QList<qint64>, shown);
    QFETCH(bool, withSongTicked);
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    // Every change searches again while the term field holds text.
    for (const QString& tick : ticks)
        QTest::mouseClick(child<QCheckBox>(*m_panel, tick), Qt::LeftButton);
    if (!book.isEmpty())
        m_panel->bookField()->setText(book);
    QVERIFY2(waitUntil([&]() { return shownIds(*m_panel) == shown; }),
             qPrintable(QString::number(m_panel->rowCount())));
    QCOMPARE(child<QCheckBox>(*m_panel, QStringLiteral("含歌曲"))->isChecked(), withSongTicked);
}

void SearchPanelTest::lyricSearchUsesTheWords()
{
    searchFor(QStringLiteral("灯光"));
    QVERIFY(waitUntil([this]() { return m_toasts->texts().contains(QStringLiteral("未搜索到相关歌谱")); }));
    QCOMPARE(m_panel->rowCount(), 0);
    QTest::mouseClick(child<QRadioButton>(*m_panel, QStringLiteral("歌词")), Qt::LeftButton);
    QCOMPARE(m_controller->searchKind(), 1);
    QVERIFY(waitUntil([this]() { return shownIds(*m_panel) == QList<qint64>{203}; }));
    searchFor(QStringLiteral("灯"));
    QVERIFY(waitUntil([this]() { return shownIds(*m_panel) == (QList<qint64>{203, 204}); }));
}

void SearchPanelTest::nothingFoundSaysSo()
{
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    searchFor(QStringLiteral("无此歌"));
    QVERIFY(waitUntil([this]() { return m_toasts->last() == QStringLiteral("未搜索到相关歌谱"); }));
    QCOMPARE(m_panel->rowCount(), 0);
    // Blanks alone search nothing and say nothing.
    const int toasts = m_toasts->toasts.size();
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    m_panel->termField()->setText(QStringLiteral("　 "));
    QTest::keyClick(m_panel->termField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_panel->rowCount(), 2);
    QCOMPARE(m_toasts->toasts.size(), toasts);
}

void SearchPanelTest::historyRunsATermAndClears()
{
    PrefKeys::SearchHistory.set(QStringLiteral("<你的><恩典>"));
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(m_panel->historyLayer()->isVisible());
    QPushButton* term = child<QPushButton>(*m_panel, QStringLiteral("恩典"));
    QVERIFY(term);
    QVERIFY(child<QPushButton>(*m_panel, QStringLiteral("你的")));
    QTest::mouseClick(term, Qt::LeftButton);
    QCOMPARE(m_panel->termField()->text(), QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    QVERIFY(!m_panel->historyLayer()->isVisible());
    QCOMPARE(PrefKeys::SearchHistory.get(), QStringLiteral("<恩典><你的>"));

    // A tap on a field that holds text opens no history.
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
    m_panel->termField()->clear();
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(m_panel->historyLayer()->isVisible());
    QTest::mouseClick(child<QPushButton>(*m_panel, QStringLiteral("清除历史记录")), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
    QCOMPARE(PrefKeys::SearchHistory.get(), QString());
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
}

QTEST_MAIN(SearchPanelTest)
#include "tst_search_panel.moc"
