// The long lists of the side panels, driven as a user drives them: the search panel and "目录"
// on their real widgets in a 1000 x 700 window, on the offscreen platform, over 50 generated
// books (one of 10,000 entries, the others of 1,000) with about 200 characters of lyrics each.
// Every figure is printed beside its goal, and the database work beside the same statements in
// the sqlite3 command line in the same run:
//   search     Enter in the term field until the first screen of rows is painted
//   catalogue  "目录" opened on a book until painted, and its keyword filter typed and cleared
//   scroll     a 5,000-hit result paged through with the scroll bar, one painted frame a page
//   memory     what a list of 5,000 or 50,000 hits adds over the empty panel
// The lists are found among the panel's children (an item view, or a scroll area of one widget
// a row), so the program measures either kind of list. A list of one widget a row builds all its
// rows in one go, a minute for 6,000 search hits: each case stops sampling once
// VELMORA_BENCH_BUDGET_S seconds (default 30) are spent, a sample fails when no rows came within
// VELMORA_BENCH_WAIT_S (default 120), and the longest such lists (50,000 search hits, 目录's
// filter on 10,000 entries) are left out unless VELMORA_BENCH_SLOW=1.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/library/catalogue_index_controller.h"
#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/score_search.h"
#include "app/library/search_panel_controller.h"
#include "app/library/short_words_index.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/catalogue_index_panel.h"
#include "app/library/ui/search_panel.h"
#include "app/service/image_api.h"
#include "bench/bench_catalogue.h"
#include "bench/bench_command_line.h"
#include "bench/bench_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {
constexpr int kBooks = 50;
constexpr int kEntries = 1000;
// Book 1 is the large one "目录" opens.
constexpr int kLargeEntries = 10000;
constexpr int kMaxSamples = 20;
constexpr int kCliSamples = 20;
constexpr int kCliBatch = 5;
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 700;
// As wide as the app's side panels.
constexpr int kPanelWidth = 320;
constexpr int kMaxFrames = 600;
// Titles of the first 50,000 entries end in "诗", and every tenth of them in "颂" too: the
// search for either gives a list of exactly that many rows.
constexpr int kMarked = 50000;
const QString kAllMarker = QStringLiteral("诗");
const QString kTenthMarker = QStringLiteral("颂");

int secondsFromEnv(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

double budgetMs()
{
    return secondsFromEnv("VELMORA_BENCH_BUDGET_S", 30) * 1000.0;
}

int waitMs()
{
    return secondsFromEnv("VELMORA_BENCH_WAIT_S", 120) * 1000;
}

// A list of one widget a row builds every row in one go, which cannot be cut short, and takes
// longer a row the more rows it has (a minute for 6,000 search hits, nearly three for 目录's
// 10,000 after its filter is cleared): such lists of at least `rows` rows are left out unless
// VELMORA_BENCH_SLOW=1.
bool tooSlow(bool widgetRows, int rows, int limit)
{
    return widgetRows && rows >= limit && qEnvironmentVariableIntValue("VELMORA_BENCH_SLOW") != 1;
}

const QString kTooSlow = QStringLiteral("left out: a list of one widget a row takes minutes for this "
                                        "many rows (VELMORA_BENCH_SLOW=1 runs it)");

struct Fixture
{
    QTemporaryDir dir;
    QStringList phrases;
    bool ok = false;

    Fixture()
    {
        Bench::useAppFolders(dir.path());
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        // The lyric search asks the service first; nothing listens on this port, so the stored
        // words answer at once, as they do for a user whose service is out of reach.
        PrefKeys::TestApiHost.set(QStringLiteral("http://127.0.0.1:1/api"));
        QDir().mkpath(AppEnvironment::documentsDir);
        QDir().mkpath(databaseFolderPath());
        QRandomGenerator random(11);
        phrases = Bench::makePhrases(random);
        auto books = Database::open(databaseFilePath(QLatin1String(kBooksDatabase)));
        auto personal = Database::open(databaseFilePath(QLatin1String(kPersonalDatabase)));
        auto offline = Database::open(offlineDatabasePath());
        if (!books || !personal || !offline || !books->execute(Bench::schema("books_schema.sql")) ||
            !personal->execute(Bench::schema("personal_schema.sql")) ||
            !offline->execute(Bench::schema("offline_schema.sql")))
            return;
        books->execute(QStringLiteral("BEGIN"));
        offline->execute(QStringLiteral("BEGIN"));
        int entry = 0;
        for (int b = 1; b <= kBooks; ++b) {
            books->execute(QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(?,?,0,1,?,0)"),
                           {b, bookName(b), b});
            // Every fifth book is followed; the others have a row without the flag or none.
            if (b % 5 == 0)
                personal->execute(
                    QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(?,1,?,1)"),
                    {b, b % 9 + 1});
            else if (b % 2 == 0)
                personal->execute(
                    QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(?,0,99,1)"),
                    {b});
            const int entries = b == 1 ? kLargeEntries : kEntries;
            for (int i = 0; i < entries; ++i, ++entry) {
                const qint64 id = b * 100000 + i;
                QString title =
                    phrases.at(random.bounded(phrases.size())) + phrases.at(random.bounded(phrases.size()));
                if (entry < kMarked)
                    title += kAllMarker + (entry % 10 == 0 ? kTenthMarker : QString());
                books->execute(QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) "
                                              "values(?,?,?,?,?,'',0,?,?,1,1)"),
                               {id, b, title, title, i + 1, random.bounded(3) == 0 ? id : 0,
                                random.bounded(4) == 0 ? id : 0});
                QString words;
                while (words.size() < 200)
                    words += phrases.at(random.bounded(phrases.size())) +
                             (random.bounded(6) == 0 ? QStringLiteral("\n") : QString());
                offline->execute(QStringLiteral("insert into words(id,content) values(?,?)"), {id, words});
            }
        }
        ok = books->execute(QStringLiteral("COMMIT")) && offline->execute(QStringLiteral("COMMIT"));
        // The short-words index, as the first start of the app builds it for a file that lacks it.
        ok = ok && QCoro::waitFor(ensureShortWordsIndex(*offline));
        books.reset();
        personal.reset();
        offline.reset();
        QCoro::waitFor(SongBookStore::current()->reload());
        ok = ok && SongBookStore::current()->books().size() == kBooks;
    }

    static QString bookName(int id) { return QStringLiteral("歌本%1").arg(id); }

    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }
};

QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

QList<double> keySearchCli(const QStringList& words)
{
    return Bench::commandLineTimes(booksPath(), {personalPath()},
                                   Bench::inlined(keySearchStatement(0, words, SearchFilter::none)),
                                   kCliSamples, kCliBatch);
}

QList<double> lyricSearchCli(const QStringList& words)
{
    return Bench::commandLineTimes(
        offlineDatabasePath(), {booksPath(), personalPath()},
        Bench::inlined(lyricSearchStatement(0, words, SearchFilter::none, {true, false})), kCliSamples,
        kCliBatch);
}

// --- the summary printed after the benchmarks ---

struct Figure
{
    QString what;
    QString value;
    QString goal;
    bool met;
};

QList<Figure>& figures()
{
    static QList<Figure> list;
    return list;
}

QString ms(double value)
{
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QStringLiteral(" ms");
}

void addFigure(benchmark::State& state, const QString& what, const QString& value, const QString& goal,
               bool met)
{
    figures().append({what, value, goal, met});
    state.counters["meets_goal"] = met ? 1 : 0;
}

void printFigures()
{
    if (figures().isEmpty())
        return;
    std::printf("\nfigure | measured | goal | met\n");
    for (const Figure& f : figures())
        std::printf("%s | %s | %s | %s\n", qPrintable(f.what), qPrintable(f.value), qPrintable(f.goal),
                    f.met ? "ok" : "MISSED");
    std::fflush(stdout);
}

// --- driving widgets ---

void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One turn of the event loop as the app's own loop makes it, deferred deletions included
// (processEvents() outside a running loop leaves them).
void turnLoop()
{
    QCoreApplication::processEvents();
    flushDeletions();
}

// Runs the loop until the condition holds or the time is up, waking at least every millisecond.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        flushDeletions();
    }
    return true;
}

// A forced paint of the whole window, once the loop has laid out what it was given.
void paintNow(QWidget& window)
{
    turnLoop();
    window.repaint();
    QCoreApplication::processEvents();
}

void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Selects what the field holds and types the text over it, a key a character.
void typeOver(QLineEdit* field, const QString& text)
{
    field->setFocus();
    sendKey(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        sendKey(field, Qt::Key_Backspace);
    for (const QChar c : text)
        sendKey(field, c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
}

// The panel's shown list: an item view, else a scroll area whose content holds a widget a row.
// It is looked for again when none is shown, for a panel that makes its list late.
class ShownList
{
public:
    ShownList() = default;
    explicit ShownList(QWidget* panel) : m_panel(panel) { find(); }

    bool found() const { return shown(); }
    bool widgetRows() const { return shown() && !m_view; }

    int rows() const
    {
        if (!shown())
            return 0;
        if (m_view)
            return m_view->model() ? m_view->model()->rowCount(m_view->rootIndex()) : 0;
        QWidget* content = m_area->widget();
        QLayout* layout = content ? content->layout() : nullptr;
        if (!layout)
            return 0;
        int count = 0;
        for (int i = 0; i < layout->count(); ++i) {
            if (layout->itemAt(i)->widget())
                ++count;
        }
        return count;
    }

    QAbstractScrollArea* scroller() const
    {
        if (!shown())
            return nullptr;
        return m_view ? static_cast<QAbstractScrollArea*>(m_view.data()) : m_area.data();
    }

    QString kind() const
    {
        return !shown() ? QStringLiteral("no list")
               : m_view ? QStringLiteral("item view")
                        : QStringLiteral("widget rows");
    }

private:
    bool shown() const
    {
        QWidget* current = m_view ? static_cast<QWidget*>(m_view.data()) : m_area.data();
        if (current && current->isVisibleTo(m_panel))
            return true;
        find();
        return m_view || m_area;
    }

    void find() const
    {
        auto largest = [this](auto candidates) {
            decltype(candidates.value(0)) best = nullptr;
            for (auto* c : candidates) {
                if (c->isWindow() || !c->isVisibleTo(m_panel))
                    continue;
                if (!best || c->width() * c->height() > best->width() * best->height())
                    best = c;
            }
            return best;
        };
        m_view = nullptr;
        m_area = nullptr;
        if (!m_panel)
            return;
        m_view = largest(m_panel->findChildren<QAbstractItemView*>());
        if (!m_view)
            m_area = largest(m_panel->findChildren<QScrollArea*>());
    }

    QPointer<QWidget> m_panel;
    mutable QPointer<QAbstractItemView> m_view;
    mutable QPointer<QScrollArea> m_area;
};

// Counts the paint events of every widget, to know that a frame did paint.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Sample
{
    bool ok = false;
    double ms = 0;
};

// Samples until kMaxSamples or the time budget: the first run warms the caches and counts only
// when it took so long that the budget would leave no other.
QList<double> sampled(const std::function<Sample()>& once, QString* error)
{
    QList<double> times;
    QElapsedTimer spent;
    spent.start();
    const Sample warm = once();
    if (!warm.ok) {
        *error = QStringLiteral("no rows within %1 s").arg(waitMs() / 1000);
        return times;
    }
    if (warm.ms > 5000)
        times.append(warm.ms);
    while (times.size() < kMaxSamples && (times.isEmpty() || spent.elapsed() < budgetMs())) {
        const Sample s = once();
        if (!s.ok) {
            *error = QStringLiteral("no rows within %1 s").arg(waitMs() / 1000);
            break;
        }
        times.append(s.ms);
    }
    return times;
}

// --- the search panel ---

// The search panel as the app opens it, at the side of the window.
struct SearchRig
{
    QWidget window;
    SearchPanelController* controller = nullptr;
    SearchPanel* panel = nullptr;
    QLineEdit* term = nullptr;
    ShownList list;
    int filledResults = 0;

    explicit SearchRig(bool lyrics)
    {
        window.resize(kWindowWidth, kWindowHeight);
        controller = Registry::putInstance(new SearchPanelController());
        QObject::connect(controller, &SearchPanelController::resultsChanged, &window, [this]() {
            if (!controller->results().isEmpty())
                ++filledResults;
        });
        panel = new SearchPanel(
            controller, []() {}, [](const SongPtr&) {}, &window);
        panel->setGeometry(0, 0, kPanelWidth, kWindowHeight);
        window.show();
        term = panel->findChild<QLineEdit*>(QStringLiteral("termField"));
        for (QRadioButton* kind : panel->findChildren<QRadioButton*>()) {
            if (kind->text() == (lyrics ? QStringLiteral("歌词") : QStringLiteral("歌名")))
                kind->click();
        }
        paintNow(window);
        list = ShownList(panel);
    }

    ~SearchRig()
    {
        delete panel;
        Registry::remove<SearchPanelController>();
        turnLoop();
    }

    bool ready() const { return term && list.found(); }

    // Types the term, presses Enter and waits for the first screen of the new rows painted.
    Sample search(const QString& text)
    {
        typeOver(term, text);
        turnLoop();
        const int before = filledResults;
        QElapsedTimer timer;
        timer.start();
        sendKey(term, Qt::Key_Return);
        // Rows left from the last search do not count: the new ones follow an empty list or
        // the new results.
        bool emptied = list.rows() == 0;
        Sample sample;
        sample.ok = waitUntil(
            [&]() {
                const int rows = list.rows();
                emptied = emptied || rows == 0;
                return rows > 0 && (emptied || filledResults > before);
            },
            waitMs());
        paintNow(window);
        sample.ms = timer.nsecsElapsed() / 1e6;
        return sample;
    }
};

struct SearchCase
{
    const char* name;
    bool lyrics;
    QString term;
};

QList<SearchCase> searchCases(const Fixture& fixture)
{
    return {
        {"title 恩典", false, QStringLiteral("恩典")},
        {"title 主", false, QStringLiteral("主")},
        {"title 光", false, QStringLiteral("光")},
        {"lyrics 恩典 主", true, QStringLiteral("恩典 主")},
        {"lyrics long word", true, fixture.phrases.value(1)},
    };
}

qint64 hitsOf(bool lyrics, const QStringList& words)
{
    return lyrics ? QCoro::waitFor(searchSongWords(0, words, SearchFilter::none)).size()
                  : QCoro::waitFor(searchScoresByKey(0, words, SearchFilter::none)).size();
}

void BM_SearchPanel(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    const SearchCase c = searchCases(fixture).at(state.range(0));
    const QStringList words = splitSearchTerm(c.term);
    QList<double> app;
    QString error;
    QString kind;
    int rows = 0;
    for (auto _ : state) {
        SearchRig rig(c.lyrics);
        if (!rig.ready()) {
            state.SkipWithError("the panel has no term field or no list");
            return;
        }
        kind = rig.list.kind();
        app = sampled([&rig, &c]() { return rig.search(c.term); }, &error);
        rows = rig.list.rows();
    }
    if (app.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const qint64 hits = hitsOf(c.lyrics, words);
    const QList<double> cli = c.lyrics ? lyricSearchCli(words) : keySearchCli(words);
    const double app95 = Bench::percentile(app, 0.95);
    const double cli95 = Bench::percentile(cli, 0.95);
    const double goal = cli.isEmpty() ? 50.0 : std::min(1.5 * cli95 + 16, 50.0);
    state.counters["hits"] = double(hits);
    state.counters["rows"] = rows;
    state.counters["samples"] = app.size();
    state.counters["app_p50_ms"] = Bench::percentile(app, 0.5);
    state.counters["app_p95_ms"] = app95;
    state.counters["cli_p50_ms"] = Bench::percentile(cli, 0.5);
    state.counters["cli_p95_ms"] = cli95;
    state.counters["goal_ms"] = goal;
    if (c.lyrics) {
        // The lyric search asks the service before the stored words; its refusal is in app_*.
        QElapsedTimer asked;
        asked.start();
        QCoro::waitFor(searchImagesOnline(QString(), 0, 0, c.term));
        state.counters["service_refusal_ms"] = asked.nsecsElapsed() / 1e6;
    }
    state.SetLabel(QStringLiteral("%1, %2%3")
                       .arg(QString::fromUtf8(c.name), kind,
                            cli.isEmpty() ? QStringLiteral(", no sqlite3 command line") : QString())
                       .toStdString());
    addFigure(
        state,
        QStringLiteral("search %1 (%2 hits) Enter->painted p95").arg(QString::fromUtf8(c.name)).arg(hits),
        QStringLiteral("%1 (p50 %2, n=%3)").arg(ms(app95), ms(Bench::percentile(app, 0.5))).arg(app.size()),
        QStringLiteral("<= %1 (1.5 x sqlite3 %2 + 16, < 50)").arg(ms(goal), ms(cli95)),
        app95 <= goal && app95 < 50);
}
BENCHMARK(BM_SearchPanel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- "目录" ---

// "目录" as the app opens it on the book the preferences name.
struct CatalogueRig
{
    QWidget& window;
    CatalogueIndexController* controller = nullptr;
    CatalogueIndexPanel* panel = nullptr;
    ShownList list;
    QElapsedTimer sinceOpen;
    double indexedAt = -1;
    double numbersAt = -1;

    explicit CatalogueRig(QWidget& host) : window(host)
    {
        sinceOpen.start();
        controller = new CatalogueIndexController();
        // Connected before the panel's own slots: the time the lists are ready, before drawing.
        QObject::connect(controller, &CatalogueIndexController::indexChanged, &window, [this]() {
            if (indexedAt < 0 && !controller->numberList().isEmpty())
                indexedAt = sinceOpen.nsecsElapsed() / 1e6;
        });
        QObject::connect(controller, &CatalogueIndexController::numbersChanged, &window,
                         [this]() { numbersAt = sinceOpen.nsecsElapsed() / 1e6; });
        Registry::putInstance(controller);
        panel = new CatalogueIndexPanel(
            controller, []() {}, [](const SongPtr&) {}, &window);
        panel->setGeometry(0, 0, kPanelWidth, kWindowHeight);
        panel->show();
        list = ShownList(panel);
    }

    ~CatalogueRig()
    {
        delete panel;
        Registry::remove<CatalogueIndexController>();
        turnLoop();
    }

    // Waits for the opened panel's rows painted; the figures are from the opening and from the
    // moment the read entries were indexed.
    bool waitOpened(double* total, double* afterData)
    {
        const bool ok = waitUntil([this]() { return indexedAt >= 0 && list.rows() > 0; }, waitMs());
        paintNow(window);
        *total = sinceOpen.nsecsElapsed() / 1e6;
        *afterData = *total - indexedAt;
        return ok;
    }

    // Types the keyword over the field's text and waits for the list changed and painted; the
    // figure is from the filter's result (the controller waits for the typing to stop first).
    Sample filter(const QString& keyword, double* typedToPaint)
    {
        QLineEdit* field = panel->findChild<QLineEdit*>(QStringLiteral("keywordField"));
        Sample sample;
        if (!field)
            return sample;
        const int before = list.rows();
        numbersAt = -1;
        const double typedAt = sinceOpen.nsecsElapsed() / 1e6;
        typeOver(field, keyword);
        sample.ok = waitUntil(
            [&]() {
                const int rows = list.rows();
                return numbersAt >= 0 && rows > 0 && rows != before;
            },
            waitMs());
        paintNow(window);
        const double now = sinceOpen.nsecsElapsed() / 1e6;
        sample.ms = now - numbersAt;
        *typedToPaint = now - typedAt;
        return sample;
    }
};

// The book is read again on every opening, as on its first opening in a run of the app.
void forgetSongs(const SongBookPtr& book)
{
    book->songs.clear();
    book->songsLoadedAt = 0;
}

QList<double> bookReadCli(qint64 bookId)
{
    return Bench::commandLineTimes(
        booksPath(), {}, QStringLiteral("select * from Image where bookId=%1 order by a,no,mt").arg(bookId),
        kCliSamples, kCliBatch);
}

void BM_CatalogueOpen(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    const qint64 bookId = state.range(0) == kLargeEntries ? 1 : 2;
    const SongBookPtr book = SongBookStore::current()->bookById(bookId);
    PrefKeys::BookName.set(book->name);
    QList<double> total;
    QList<double> afterData;
    QString error;
    QString kind;
    int rows = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(kWindowWidth, kWindowHeight);
        window.show();
        paintNow(window);
        total = sampled(
            [&]() {
                forgetSongs(book);
                CatalogueRig rig(window);
                Sample s;
                double after = 0;
                s.ok = rig.list.found() && rig.waitOpened(&s.ms, &after);
                if (s.ok)
                    afterData.append(after);
                kind = rig.list.kind();
                rows = rig.list.rows();
                return s;
            },
            &error);
    }
    if (total.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The warm-up's figure goes where its total went.
    afterData = afterData.mid(afterData.size() - total.size());
    const QList<double> cli = bookReadCli(bookId);
    const double after95 = Bench::percentile(afterData, 0.95);
    state.counters["entries"] = double(book->songs.size());
    state.counters["rows"] = rows;
    state.counters["samples"] = total.size();
    state.counters["open_p50_ms"] = Bench::percentile(total, 0.5);
    state.counters["open_p95_ms"] = Bench::percentile(total, 0.95);
    state.counters["after_data_p50_ms"] = Bench::percentile(afterData, 0.5);
    state.counters["after_data_p95_ms"] = after95;
    state.counters["cli_read_p50_ms"] = Bench::percentile(cli, 0.5);
    state.counters["goal_ms"] = 50;
    state.SetLabel(QStringLiteral("%1 entries, %2").arg(state.range(0)).arg(kind).toStdString());
    addFigure(state, QStringLiteral("目录 open %1 entries: data read->painted p95").arg(state.range(0)),
              QStringLiteral("%1 (open->painted %2, n=%3)")
                  .arg(ms(after95), ms(Bench::percentile(total, 0.95)))
                  .arg(total.size()),
              QStringLiteral("<= 50 ms (sqlite3 read %1)").arg(ms(Bench::percentile(cli, 0.5))),
              after95 <= 50);
}
BENCHMARK(BM_CatalogueOpen)->Arg(kEntries)->Arg(kLargeEntries)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CatalogueKeyword(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    const qint64 bookId = state.range(0) == kLargeEntries ? 1 : 2;
    const SongBookPtr book = SongBookStore::current()->bookById(bookId);
    PrefKeys::BookName.set(book->name);
    QList<double> typed;
    QList<double> cleared;
    QList<double> typedWithPause;
    QString error;
    int filteredRows = 0;
    int allRows = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(kWindowWidth, kWindowHeight);
        window.show();
        CatalogueRig rig(window);
        if (tooSlow(rig.list.widgetRows(), int(state.range(0)), kLargeEntries)) {
            state.SkipWithError(qPrintable(kTooSlow));
            return;
        }
        double total = 0;
        double after = 0;
        if (!rig.list.found() || !rig.waitOpened(&total, &after)) {
            state.SkipWithError("目录 shows no rows");
            return;
        }
        allRows = rig.list.rows();
        // One sample is the keyword typed and then cleared.
        QList<double> clearedHere;
        typed = sampled(
            [&]() {
                double withPause = 0;
                const Sample on = rig.filter(QStringLiteral("恩"), &withPause);
                filteredRows = rig.list.rows();
                double ignored = 0;
                const Sample off = rig.filter(QString(), &ignored);
                if (on.ok && off.ok) {
                    clearedHere.append(off.ms);
                    typedWithPause.append(withPause);
                }
                return Sample{on.ok && off.ok, on.ms};
            },
            &error);
        cleared = clearedHere.mid(clearedHere.size() - typed.size());
        typedWithPause = typedWithPause.mid(typedWithPause.size() - typed.size());
    }
    if (typed.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const double typed95 = Bench::percentile(typed, 0.95);
    const double cleared95 = Bench::percentile(cleared, 0.95);
    state.counters["rows_all"] = allRows;
    state.counters["rows_filtered"] = filteredRows;
    state.counters["samples"] = typed.size();
    state.counters["typed_p95_ms"] = typed95;
    state.counters["cleared_p95_ms"] = cleared95;
    state.counters["typed_with_pause_p50_ms"] = Bench::percentile(typedWithPause, 0.5);
    state.counters["goal_ms"] = 50;
    state.SetLabel(QStringLiteral("%1 entries, keyword 恩").arg(state.range(0)).toStdString());
    addFigure(state,
              QStringLiteral("目录 %1 entries: \"恩\" filtered->painted p95 (%2 rows)")
                  .arg(state.range(0))
                  .arg(filteredRows),
              QStringLiteral("%1 (n=%2, typed->painted %3)")
                  .arg(ms(typed95))
                  .arg(typed.size())
                  .arg(ms(Bench::percentile(typedWithPause, 0.5))),
              QStringLiteral("<= 50 ms after the filter's result"), typed95 <= 50);
    addFigure(
        state,
        QStringLiteral("目录 %1 entries: cleared->painted p95 (%2 rows)").arg(state.range(0)).arg(allRows),
        QStringLiteral("%1 (n=%2)").arg(ms(cleared95)).arg(cleared.size()),
        QStringLiteral("<= 50 ms after the filter's result"), cleared95 <= 50);
    state.counters["meets_goal"] = typed95 <= 50 && cleared95 <= 50 ? 1 : 0;
}
BENCHMARK(BM_CatalogueKeyword)
    ->Arg(kEntries)
    ->Arg(kLargeEntries)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// --- scrolling ---

void BM_ScrollPages(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    QList<double> frames;
    QString kind;
    int rows = 0;
    int unpainted = 0;
    for (auto _ : state) {
        SearchRig rig(false);
        if (!rig.ready() || !rig.search(kTenthMarker).ok) {
            state.SkipWithError("the search shows no rows");
            return;
        }
        kind = rig.list.kind();
        rows = rig.list.rows();
        QAbstractScrollArea* scroller = rig.list.scroller();
        if (!scroller) {
            state.SkipWithError("the list went");
            return;
        }
        QScrollBar* bar = scroller->verticalScrollBar();
        bar->setValue(0);
        paintNow(rig.window);
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        QElapsedTimer spent;
        spent.start();
        while (bar->value() < bar->maximum() && frames.size() < kMaxFrames && spent.elapsed() < budgetMs()) {
            counter.paints = 0;
            QElapsedTimer frame;
            frame.start();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            turnLoop();
            if (counter.paints == 0) {
                // The loop left the new page unpainted: paint it, as the next frame would.
                ++unpainted;
                scroller->viewport()->repaint();
            }
            frames.append(frame.nsecsElapsed() / 1e6);
        }
        qApp->removeEventFilter(&counter);
    }
    const double p95 = Bench::percentile(frames, 0.95);
    state.counters["rows"] = rows;
    state.counters["frames"] = frames.size();
    state.counters["frame_p50_ms"] = Bench::percentile(frames, 0.5);
    state.counters["frame_p95_ms"] = p95;
    state.counters["frame_max_ms"] = frames.isEmpty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["goal_ms"] = 16;
    state.SetLabel(QStringLiteral("%1 hits, %2").arg(rows).arg(kind).toStdString());
    addFigure(state, QStringLiteral("scroll %1 hits page by page: frame p95").arg(rows),
              QStringLiteral("%1 (p50 %2, %3 pages%4)")
                  .arg(ms(p95), ms(Bench::percentile(frames, 0.5)))
                  .arg(frames.size())
                  .arg(unpainted ? QStringLiteral(", %1 painted by hand").arg(unpainted) : QString()),
              QStringLiteral("<= 16 ms"), !frames.isEmpty() && p95 <= 16);
}
BENCHMARK(BM_ScrollPages)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- memory ---

// Anonymous resident memory in kB, after handing freed heap back, so that it shows what lives.
qint64 rssAnonKb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void BM_MemoryOfRows(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    const int wanted = int(state.range(0));
    const QString term = wanted == kMarked ? kAllMarker : kTenthMarker;
    double listMb = 0;
    double dataMb = 0;
    QString kind;
    int rows = 0;
    for (auto _ : state) {
        {
            // The hits alone, as the search hands them over.
            const qint64 before = rssAnonKb();
            QList<SongPtr> hits = QCoro::waitFor(searchScoresByKey(0, {term}, SearchFilter::none));
            dataMb = (rssAnonKb() - before) / 1024.0;
        }
        turnLoop();
        SearchRig rig(false);
        if (!rig.ready()) {
            state.SkipWithError("the panel has no term field or no list");
            return;
        }
        kind = rig.list.kind();
        if (tooSlow(rig.list.widgetRows(), wanted, 20000)) {
            const QString why =
                kTooSlow + QStringLiteral("; the hits alone take %1 MB").arg(dataMb, 0, 'f', 1);
            state.SkipWithError(qPrintable(why));
            return;
        }
        paintNow(rig.window);
        const qint64 empty = rssAnonKb();
        if (!rig.search(term).ok) {
            state.SkipWithError("the search shows no rows");
            return;
        }
        rows = rig.list.rows();
        listMb = (rssAnonKb() - empty) / 1024.0;
    }
    state.counters["rows"] = rows;
    state.counters["added_mb"] = listMb;
    state.counters["hits_alone_mb"] = dataMb;
    state.counters["goal_mb"] = 20;
    state.SetLabel(QStringLiteral("%1 rows, %2").arg(rows).arg(kind).toStdString());
    // The search's own records take much of it; what the list adds beyond them is shown too.
    const bool full = wanted == kMarked;
    const QString goal =
        full ? QStringLiteral("<= 20 MB") : QStringLiteral("<= 2 MB (20 MB for 50,000 rows)");
    const double limit = full ? 20 : 2;
    state.counters["beyond_hits_mb"] = listMb - dataMb;
    addFigure(state, QStringLiteral("memory: search panel with %1 rows over the empty one").arg(rows),
              QStringLiteral("%1 MB").arg(listMb, 0, 'f', 1), goal, listMb <= limit);
    addFigure(state,
              QStringLiteral("memory: the same beyond the hits' records (%1 MB)").arg(dataMb, 0, 'f', 1),
              QStringLiteral("%1 MB").arg(listMb - dataMb, 0, 'f', 1), goal, listMb - dataMb <= limit);
    state.counters["meets_goal"] = listMb <= limit ? 1 : 0;
}
BENCHMARK(BM_MemoryOfRows)->Arg(kMarked / 10)->Arg(kMarked)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Logger::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
