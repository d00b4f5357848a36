// Search benchmarks: 50 generated books x 1,000 entries with about 200 characters of lyrics
// each, some books followed. For every kind of search, p50 and p95 of the app's call (open,
// attach, query, rows to Song, close) beside the same statement and values in the sqlite3
// command line, timed in batches since its timer shows whole milliseconds.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/score_search.h"
#include "app/library/short_words_index.h"
#include "app/library/song_book_store.h"
#include "bench/bench_catalogue.h"
#include "bench/bench_command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
// Builds a generated song library in a temporary folder and times eleven kinds of search over it.
// The fixture writes the three databases once, builds the short-words index and keeps a copy of
// the lyrics file without indexes. Each benchmark argument selects one Kind, which decides between
// the lyric search and the key search. After timing, the lyric kinds are run again on the plain
// copy to check that the indexes change no hits, and the same statement is then timed through the
// sqlite3 command line.
constexpr int kBooks = 50;
constexpr int kEntries = 1000;
constexpr int kSamples = 40;
constexpr int kBatch = 10;

struct Fixture
{
    QTemporaryDir dir;
    QString plainOffline;
    QStringList phrases;
    // Stays false when the constructor returns early, and the benchmark then skips with an error
    // instead of timing a half-made library.
    bool ok = false;

    Fixture()
    {
        AppEnvironment::supportDir = dir.filePath(QStringLiteral("support"));
        AppEnvironment::documentsDir = dir.filePath(QStringLiteral("documents"));
        AppEnvironment::cacheDir = dir.filePath(QStringLiteral("cache"));
        QDir().mkpath(AppEnvironment::documentsDir);
        QDir().mkpath(databaseFolderPath());
        Preferences::instance().reset();
        // The fixed seed gives the same library on every run. An extra draw anywhere in the
        // constructor would shift all the data after it.
        QRandomGenerator random(11);
        phrases = Bench::makePhrases(random);
        auto books = Database::open(databaseFilePath(QStringLiteral("books.db")));
        auto personal = Database::open(databaseFilePath(QStringLiteral("personal.db")));
        auto offline = Database::open(offlineDatabasePath());
        if (!books || !personal || !offline || !books->execute(Bench::schema("books_schema.sql")) ||
            !personal->execute(Bench::schema("personal_schema.sql")) ||
            !offline->execute(Bench::schema("offline_schema.sql")))
            return;
        // One transaction for each of the two large files, so SQLite does not commit each of the
        // 50,000 rows separately.
        books->execute(QStringLiteral("BEGIN"));
        offline->execute(QStringLiteral("BEGIN"));
        for (int b = 1; b <= kBooks; ++b) {
            books->execute(QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(?,?,0,1,?,0)"),
                           {b, QStringLiteral("歌本%1").arg(b), b});
            // Every fifth book is followed; the others have a row without the flag or none.
            if (b % 5 == 0)
                personal->execute(
                    QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(?,1,?,1)"),
                    {b, b % 9 + 1});
            else if (b % 2 == 0)
                personal->execute(
                    QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(?,0,99,1)"),
                    {b});
            for (int i = 0; i < kEntries; ++i) {
                // Unique because a book has fewer than 100,000 entries: entry 3 of book 7 is
                // 700003. The lyrics row uses the same id, which ties the two files together.
                const qint64 id = b * 100000 + i;
                const QString title =
                    phrases.at(random.bounded(phrases.size())) + phrases.at(random.bounded(phrases.size()));
                // About a third of the rows get a non-zero gid and about a quarter a non-zero bid,
                // so the filtered kinds have both rows to keep and rows to drop.
                books->execute(QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) "
                                              "values(?,?,?,?,?,'',0,?,?,1,1)"),
                               {id, b, title, title, i + 1, random.bounded(3) == 0 ? id : 0,
                                random.bounded(4) == 0 ? id : 0});
                QString words;
                // Adds whole phrases until at least 200 characters are reached, so the length can
                // run slightly over. About one phrase in six ends a line.
                while (words.size() < 200)
                    words += phrases.at(random.bounded(phrases.size())) +
                             (random.bounded(6) == 0 ? QStringLiteral("\n") : QString());
                // A character outside the pool in one entry of fifty, for a rare one-character word.
                if (i % 50 == 7)
                    words.insert(words.size() / 2, QStringLiteral("灯"));
                offline->execute(QStringLiteral("insert into words(id,content) values(?,?)"), {id, words});
            }
        }
        books->execute(QStringLiteral("COMMIT"));
        offline->execute(QStringLiteral("COMMIT"));
        // Built as the first start of the app builds it for a file that lacks it.
        if (!QCoro::waitFor(ensureShortWordsIndex(*offline)))
            return;
        // Let go before the file is copied, so that the copy is taken from a database this code no
        // longer holds open.
        offline.reset();
        // The same texts without the indexes: the plain scan whose hits the indexes must keep.
        plainOffline = dir.filePath(QStringLiteral("plain-offline.db"));
        QFile::copy(offlineDatabasePath(), plainOffline);
        auto plain = Database::open(plainOffline);
        // True only if the copy opened and both index tables were dropped, since the comparison
        // depends on their absence.
        ok = plain && plain->execute(QStringLiteral("drop table words_index; drop table words_short_index"));
        // Comes after the commits so that the store loads the finished books.
        QCoro::waitFor(SongBookStore::current()->reload());
    }

    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }
};

// One search to measure. A bookId of 0 is used where the search is not limited to one book.
struct Kind
{
    const char* name;
    bool lyrics;
    qint64 bookId;
    QStringList words;
    SearchFilter filter;
};

// The lyric words are taken from the generated phrases, so the long ones have hits.
QList<Kind> kinds(const Fixture& fixture)
{
    // Cut to at most three characters from the first phrase. If there were no phrases, value would
    // give an empty string and not fail.
    const QString longWord = fixture.phrases.value(0).left(3);
    const QString otherLong = fixture.phrases.value(1);
    // The position in this list is the benchmark's argument, so a new entry also needs a wider
    // range at the registration below.
    return {
        {"key one word", false, 0, {QStringLiteral("恩典")}, SearchFilter::none},
        {"key two words", false, 0, {QStringLiteral("恩"), QStringLiteral("光")}, SearchFilter::none},
        {"key with a song", false, 0, {QStringLiteral("恩典")}, SearchFilter::withSong},
        {"key with an accompaniment", false, 0, {QStringLiteral("恩典")}, SearchFilter::withAccompaniment},
        {"key in one book", false, 7, {QStringLiteral("主")}, SearchFilter::none},
        {"lyrics long word", true, 0, {longWord}, SearchFilter::none},
        {"lyrics short words", true, 0, {QStringLiteral("恩典"), QStringLiteral("主")}, SearchFilter::none},
        {"lyrics long and short", true, 0, {otherLong, QStringLiteral("主")}, SearchFilter::none},
        {"lyrics one rare character", true, 0, {QStringLiteral("灯")}, SearchFilter::none},
        {"lyrics one common character", true, 0, {QStringLiteral("主")}, SearchFilter::none},
        {"lyrics two characters in one book", true, 7, {QStringLiteral("恩典")}, SearchFilter::none},
    };
}

QSet<qint64> ids(const QList<SongPtr>& songs)
{
    // A set drops the order of the hits, so two searches compare equal when they find the same
    // songs in a different sequence.
    QSet<qint64> set;
    for (const SongPtr& song : songs)
        set.insert(song->id);
    return set;
}

void BM_Search(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("cannot make the library");
        return;
    }
    const Kind kind = kinds(fixture).at(state.range(0));
    state.SetLabel(kind.name);
    // Waits for the search coroutine to finish, so the timer around a call covers the whole search
    // and not just its start.
    auto run = [&kind]() {
        return kind.lyrics ? QCoro::waitFor(searchSongWords(kind.bookId, kind.words, kind.filter))
                           : QCoro::waitFor(searchScoresByKey(kind.bookId, kind.words, kind.filter));
    };
    QList<double> app;
    qint64 hits = 0;
    for (auto _ : state) {
        // An untimed call first, so the costs of a first run do not fall into the samples.
        run();
        // The 40 samples are taken inside one benchmark iteration. The time the library prints
        // covers all the calls together, and the counters hold the figures for a single call.
        for (int i = 0; i < kSamples; ++i) {
            QElapsedTimer timer;
            timer.start();
            hits = run().size();
            app.append(timer.nsecsElapsed() / 1e6);
        }
    }
    if (kind.lyrics) {
        // The index only narrows: its hits are the plain scan's.
        const QSet<qint64> indexed = ids(run());
        const QString real = offlineDatabasePath();
        // Puts the plain copy under the name the search opens, runs the same search and puts the
        // indexed file back. The restoring comes before the comparison, so an early return still
        // leaves the indexed file for the kinds that follow.
        QFile::rename(real, real + QStringLiteral(".indexed"));
        QFile::copy(fixture.plainOffline, real);
        const QSet<qint64> scanned = ids(run());
        QFile::remove(real);
        QFile::rename(real + QStringLiteral(".indexed"), real);
        if (indexed != scanned) {
            state.SkipWithError("the index form's hits differ from the plain scan's");
            return;
        }
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["app_p50_ms"] = Bench::percentile(app, 0.5);
    state.counters["app_p95_ms"] = Bench::percentile(app, 0.95);
    const QString books = databaseFilePath(QStringLiteral("books.db"));
    const QString personal = databaseFilePath(QStringLiteral("personal.db"));
    const SearchStatement statement =
        kind.lyrics ? lyricSearchStatement(kind.bookId, kind.words, kind.filter, {true, true})
                    : keySearchStatement(kind.bookId, kind.words, kind.filter);
    // The main database differs by kind: the lyrics file for lyric searches with the other two
    // beside it, and books.db for key searches with only personal.db.
    const QList<double> cli =
        kind.lyrics
            ? Bench::commandLineTimes(offlineDatabasePath(), {books, personal}, Bench::inlined(statement),
                                      kSamples - 1, kBatch)
            : Bench::commandLineTimes(books, {personal}, Bench::inlined(statement), kSamples - 1, kBatch);
    // Without command-line figures the app's counters stay, the label says why, and no ratio is
    // given.
    if (cli.isEmpty()) {
        state.SetLabel(QStringLiteral("%1 (no sqlite3 command-line figures: nothing to compare)")
                           .arg(kind.name)
                           .toStdString());
        return;
    }
    state.counters["cli_p50_ms"] = Bench::percentile(cli, 0.5);
    state.counters["cli_p95_ms"] = Bench::percentile(cli, 0.95);
    // Above 1 the app is slower: 6 ms against 4 ms gives 1.5. The floor of 0.001 keeps a time of
    // zero from dividing by zero.
    state.counters["p95_ratio"] =
        Bench::percentile(app, 0.95) / std::max(Bench::percentile(cli, 0.95), 0.001);
}
// DenseRange includes both ends, so this covers the eleven kinds. One iteration is enough because
// the body takes its own samples.
BENCHMARK(BM_Search)->DenseRange(0, 10)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Log lines are dropped from here on, so writing them does not add to the timings.
    Logger::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
