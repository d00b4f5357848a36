// The score-upload page's state against the local service: search, filter, order, selection,
// edits, deletes, stale replies and uploads in flight.

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/song_notifier.h"
#include "app/service/image_api.h"
#include "app/service/upload_api.h"
#include "app/transfer/score_image_upload.h"
#include "app/transfer/score_upload_controller.h"
#include "app/transfer/ui/score_upload_sheet_views.h"
#include "app/transfer/ui/upload_row_list.h"
#include "app/transfer/ui/upload_scores_panel.h"
#include "app/viewer/score_panels.h"
#include "app/widgets/sheet_overlay.h"
#include "tests/support/painted_rows.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// One score to put on the service before a test. uploadAll copies these fields into a Song.
struct Upload
{
    qint64 no;
    QString multiTag;
    QString name;
};

// Writes number, letters, a blank and the name, so number 12 with letters a gives "12a 十二甲". The
// order of the entries is kept, which lets one comparison check both content and order.
QStringList labels(const QList<SongPtr>& entries)
{
    QStringList out;
    for (const SongPtr& entry : entries)
        out << QString::number(entry->no) + entry->multiTag + QLatin1Char(' ') + entry->name;
    return out;
}

// The sheets of the flow, answered as the test says.
class FakeUploadSheets : public ScoreUploadSheets
{
public:
    void showScoreInfoSheet(ScoreUploadController*, ScoreInfoRequest request) override
    {
        // The request is kept and nothing is shown, so the flow rests here until the test itself
        // calls confirmScoreInfo with it.
        infos.append(request);
    }
    void showResizeCompareSheet(ScoreUploadController*, CompareRequest request) override
    {
        // Kept like the info requests. The test plays the closing of the sheet by handing the
        // request to compareSheetClosed.
        compares.append(request);
    }
    // Counted and not just flagged, because overlapping uploads each close the sheet.
    void closeCompareSheet() override { ++closedCompares; }
    void showCategorySheet(const QString& text, std::function<QCoro::Task<bool>(QString)> save) override
    {
        categoryText = text;
        onSave = std::move(save);
    }
    QList<ScoreInfoRequest> infos;
    QList<CompareRequest> compares;
    int closedCompares = 0;
    QString categoryText;
    std::function<QCoro::Task<bool>(QString)> onSave;
};
} // namespace

// Each test starts its own local service, fills it through uploadAll and then builds the
// controller with makeController, whose first listing already holds those scores. Sheets are
// answered by a fake found through the Registry, or by the real views where a test serves them
// instead. Tests of the panel drive its widgets and check the result on the controller, since both
// work on the same state.
class ScoreUploadControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_rig.emplace();
        // Preferences are loaded before the login name is set below, so that loading cannot
        // overwrite it.
        m_rig->env.loadPrefs();
        QString error;
        QVERIFY2(m_rig->startService(&error), qPrintable(error));
        // uploadAll sends its scores under the same name, so they count as this user's own
        // uploads.
        PrefKeys::LoginName.set(QStringLiteral("ann"));
        m_sheets = std::make_shared<FakeUploadSheets>();
        // Served before a controller exists. A test that wants other sheets serves its own before
        // makeController.
        Registry::serve<ScoreUploadSheets>(m_sheets);
        m_file = QDir(m_rig->env.root()).filePath(QStringLiteral("small.png"));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A thousand bytes of one letter are no image, but these uploads send the file as it is
        // and never need to decode it. The file is closed, and so written out, when init returns.
        file.write(QByteArray(1000, 'p'));
    }
    void cleanup()
    {
        // The controller goes first because it works against the service that the rig owns.
        m_controller.reset();
        m_rig.reset();
    }

    void searchIsExactAndSortedByNumber_data()
    {
        // Mode 0 shows everything, 1 the scores without a song and 2 those without accompaniment.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // The number has to match whole: 12 and 12a are found, 112 and 120 are not. The plain
        // number comes before the one with letters.
        QTest::newRow("number 12") << 0 << QStringLiteral("12")
                                   << QStringList{QStringLiteral("12 十二"), QStringLiteral("12a 十二甲")};
        QTest::newRow("whole title") << 0 << QStringLiteral("一百一十二")
                                     << QStringList{QStringLiteral("112 一百一十二")};
        // Titles also match whole, so the first half of 一百一十二 finds nothing.
        QTest::newRow("part of a title") << 0 << QStringLiteral("一百") << QStringList{};
        QTest::newRow("without song, with search")
            << 1 << QStringLiteral("12") << QStringList{QStringLiteral("12a 十二甲")};
        // Without a search text there is no sorting by number: the scores stand with the latest
        // upload first, the reverse of the order in which the test sends them.
        QTest::newRow("without accompaniment")
            << 2 << QString()
            << QStringList{QStringLiteral("120 一百二十"), QStringLiteral("12 十二"),
                           QStringLiteral("12a 十二甲"), QStringLiteral("112 一百一十二")};
    }
    void searchIsExactAndSortedByNumber()
    {
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        // Sent out of numeric order, with 12a ahead of 12, so a sorted result cannot come about by
        // chance.
        const QList<qint64> ids = uploadAll(3, {{112, {}, QStringLiteral("一百一十二")},
                                                {12, QStringLiteral("a"), QStringLiteral("十二甲")},
                                                {12, {}, QStringLiteral("十二")},
                                                {120, {}, QStringLiteral("一百二十")}});
        // The plain 12 has a song, so the filter "未上传歌曲" leaves it out.
        const QString mp3 = QDir(m_rig->env.root()).filePath(QStringLiteral("s.mp3"));
        QFile(m_file).copy(mp3);
        // The id at index 2 belongs to the plain 12. The song is sent before the controller is
        // made, so the first listing already knows of it.
        QVERIFY(QCoro::waitFor(
                    uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), ids.at(2), 0, mp3))
                    .success());
        makeController(3);
        m_controller->setFilterMode(filter);
        m_controller->applyUploadFilter(search);
        // Both content and order are compared.
        QCOMPARE(labels(m_controller->shownEntries()), shown);
        // Whenever rows are left, the selected score has to be one of them and not one the filter
        // has hidden.
        if (!shown.isEmpty())
            QVERIFY(m_controller->shownEntries().contains(m_controller->selectedEntry()));
    }

    void rejectedComeFirstUntilEdited()
    {
        const QList<qint64> ids =
            uploadAll(3, {{1, {}, QStringLiteral("甲")}, {2, {}, QStringLiteral("乙")}});
        // Review state 0 is what the controller later reports as isDeleted on the entry.
        QVERIFY(m_rig->service->setReviewState(QStringLiteral("image"), ids.at(0), 0));
        makeController(3);
        // By upload time 乙 would stand first, as the later one. That 甲 leads is due to its
        // rejection.
        QCOMPARE(labels(m_controller->shownEntries()),
                 (QStringList{QStringLiteral("1 甲"), QStringLiteral("2 乙")}));
        const SongPtr rejected = m_controller->shownEntries().constFirst();
        QVERIFY(rejected->isDeleted);

        // Opens the sheet on the fake, which just records the request with the score's present
        // title and number.
        m_controller->editScoreInfo(rejected);
        QCOMPARE(m_sheets->infos.size(), 1);
        const ScoreInfoRequest request = m_sheets->infos.constFirst();
        QCOMPARE(request.title, QStringLiteral("甲"));
        QCOMPARE(request.no, qint64(1));
        QSignalSpy updated(m_controller.get(), &ScoreUploadController::entryUpdated);
        // Number and letters are text here, as typed. The checks and the conversion to a number
        // belong to confirmScoreInfo.
        ScoreInfoFields fields{
            QStringLiteral("7"), QStringLiteral("b"), false, QStringLiteral("甲新"), {}, {}};
        // An empty optional means that the input was accepted, not that the service has answered.
        // The change arrives with entryUpdated, hence the wait.
        QCOMPARE(m_controller->confirmScoreInfo(request, fields, true), std::nullopt);
        QVERIFY(waitUntil([&updated]() { return updated.count() == 1; }));
        // This is the pointer taken before the edit, so the entry is changed in place and whoever
        // holds it sees the new values.
        QVERIFY(!rejected->isDeleted);
        QCOMPARE(rejected->name, QStringLiteral("甲新"));
        QCOMPARE(rejected->no, qint64(7));
        QCOMPARE(rejected->multiTag, QStringLiteral("b"));
    }

    void infoChecksKeepTheSheetOpen_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("error");
        QTest::newRow("negative") << QStringLiteral("-3") << QString()
                                  << QStringLiteral("编号只能是非负整数");
        QTest::newRow("fraction") << QStringLiteral("1.5") << QString()
                                  << QStringLiteral("编号只能是非负整数");
        // One letter in range does not save the text: a is allowed, g is not.
        QTest::newRow("letters outside a-f") << QStringLiteral("3") << QStringLiteral("ag")
                                             << QStringLiteral("辅助编码只能是a-f的字母或其组合");
        // Letters are optional. An empty error text in this table means that the input passes.
        QTest::newRow("empty letters pass") << QStringLiteral("3") << QString() << QString();
    }
    void infoChecksKeepTheSheetOpen()
    {
        QFETCH(QString, number);
        QFETCH(QString, letters);
        QFETCH(QString, error);
        // No book is chosen, as these checks need neither a listing nor a selected score.
        m_controller = std::make_unique<ScoreUploadController>();
        int continued = 0;
        ScoreInfoRequest request;
        // The accepted fields go to this continuation, so counting its calls shows whether the
        // flow went on.
        request.continuation = [&continued](Song) { ++continued; };
        const auto answer = m_controller->confirmScoreInfo(
            request, {number, letters, false, QStringLiteral("歌"), QString(), QStringLiteral("四声部 伴奏")},
            true);
        // An empty optional and an empty text count as the same here, so one column serves both
        // outcomes.
        QCOMPARE(answer.value_or(QString()), error);
        QCOMPARE(continued, error.isEmpty() ? 1 : 0);
        // The remark's words are remembered on acceptance alone. Then the two typed words lead the
        // stored list, and refused input leaves it without them at the front.
        QCOMPARE(PrefKeys::SongRemarks.get().startsWith(QStringLiteral("四声部;伴奏;")), error.isEmpty());
    }

    void deletingTheSelectedRowMovesTheSelection()
    {
        uploadAll(3, {{1, {}, QStringLiteral("甲")}, {2, {}, QStringLiteral("乙")}});
        makeController(3);
        // Has to exist before the deletion is asked for, as it answers the question that call
        // raises.
        ScriptedSheets confirm;
        // The first row is selected after loading, which is 乙, the later upload.
        const SongPtr first = m_controller->selectedEntry();
        QVERIFY(first);
        m_controller->deleteUploadedScore(first);
        // The question is out but not answered yet. The row goes with the press on the next line.
        QCOMPARE(confirm.last()->text, QStringLiteral("是否确定删除?"));
        QCOMPARE(confirm.press(), std::optional<bool>(true));
        QCOMPARE(m_controller->shownEntries().size(), 1);
        QVERIFY(!m_controller->allEntries().contains(first));
        // At once, not only at the next filter: the image view shows the remaining score.
        QCOMPARE(m_controller->selectedEntry(), m_controller->shownEntries().constFirst());
        // The image view follows the notifier, so the notifier must have moved along with the
        // selection.
        QCOMPARE(m_controller->notifier()->currentSong(), m_controller->shownEntries().constFirst());
        // Filtering again must not undo the choice, and the row's item has to carry the selected
        // mark as well.
        m_controller->applyUploadFilter(QString());
        QCOMPARE(m_controller->selectedEntry(), m_controller->shownEntries().constFirst());
        QVERIFY(m_controller->itemOf(m_controller->selectedEntry())->isSelected());
        // The last one deleted: nothing is selected or shown.
        m_controller->deleteUploadedScore(m_controller->selectedEntry());
        QCOMPARE(confirm.press(), std::optional<bool>(true));
        // With no row left to move to, the entry and the notifier's song must both become null and
        // not keep the deleted score.
        QVERIFY(m_controller->shownEntries().isEmpty());
        QVERIFY(!m_controller->selectedEntry());
        QVERIFY(!m_controller->notifier()->currentSong());
    }

    // Five hundred uploads of one book: one screen is painted and only the chosen row holds
    // buttons; a tap chooses the row under the finger, and a deletion takes out its row only.
    void fiveHundredUploadsInThePanel()
    {
        constexpr int kUploads = 500;
        QList<Upload> uploads;
        for (int i = 1; i <= kUploads; ++i)
            uploads.append({i, {}, QStringLiteral("歌%1").arg(i)});
        // The latest upload comes first, so row 0 is 歌500 and row 400 is 歌100.
        uploadAll(3, uploads);
        makeController(3);
        QCOMPARE(m_controller->shownEntries().size(), kUploads);
        UploadScoresPanel panel(m_controller.get(), []() {});
        panel.resize(900, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        UploadRowList* list = panel.list();
        // Has to watch the list before the update is asked for, or the first paint would go
        // uncounted.
        PaintedRows painted(list);
        list->viewport()->update();
        // update() just queues a repaint, so the count rises once the event loop has run.
        QTRY_VERIFY(painted.count() > 0);
        QCOMPARE(list->model()->rowCount(), kUploads);
        // Row 1 is measured because row 0 is chosen and taller. The 2 stands for rows cut off at
        // the top and bottom. With a viewport of 600 and rows of 40, for instance, this gives 600
        // / 40 + 2 = 17.
        const int screen = list->viewport()->height() / list->rowRect(1).height() + 2;
        // Three screens leave room for repeated paints when the window appears, yet stay far from
        // the count for 500 rows.
        QVERIFY2(painted.count() <= 3 * screen, qPrintable(QString::number(painted.count())));
        QCOMPARE(list->chosenRow(), 0);
        // A widget for each row would give 500 of these buttons. One shows that the chosen row
        // alone has them.
        QCOMPARE(list->findChildren<QPushButton*>(QStringLiteral("换谱")).size(), 1);

        // Far down: the tapped row stays under the finger while the first row shrinks.
        const int row = 400;
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        // Lets the scroll settle, so that the position noted next is the one the tap meets.
        QCoreApplication::processEvents();
        const int topBefore = list->rowRect(row).top();
        // The text is noted now, because after the deletion row 400 is another score.
        const QString tapped = RecordListRows::texts(list).at(row);
        QVERIFY(RecordListRows::tap(list, row, QPoint(40, 10)));
        QCOMPARE(m_controller->selectedEntry(), m_controller->shownEntries().at(row));
        QCOMPARE(list->chosenRow(), row);
        QCoreApplication::processEvents();
        // Row 0 loses its buttons and shrinks, which would pull all rows below it upwards. The
        // scroll position has to give way by the same amount.
        QCOMPARE(list->rowRect(row).top(), topBefore);
        // Retried because the old row's buttons may go a little later than the new ones come.
        QTRY_COMPARE(list->findChildren<QPushButton*>(QStringLiteral("换谱")).size(), 1);
        QWidget* chosen = list->chosenWidget();
        QVERIFY(chosen && chosen->isVisible());
        // The widget with the buttons has to lie exactly on its row, also after the scroll
        // position was corrected.
        QCOMPARE(chosen->geometry().top(), topBefore);

        // The row's own delete button, confirmed: its row goes, the list stays where it was.
        ScriptedSheets confirm;
        // A reset would rebuild the whole list and lose its place. The deletion has to reach the
        // view as the removal of one row.
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        const int firstShown = RecordListRows::shownRows(list).constFirst();
        // Row 0 has to be off screen and the first visible row above the deleted one. Otherwise
        // that row could not serve as a fixed point for the checks below.
        QVERIFY(firstShown > 0 && firstShown < row);
        const QString firstText = RecordListRows::texts(list).at(firstShown);
        const int firstTop = list->rowRect(firstShown).top();
        auto* remove = chosen->findChild<QToolButton*>(QStringLiteral("deleteUploadedScore"));
        QVERIFY(remove);
        remove->click();
        QCOMPARE(confirm.press(), std::optional<bool>(true));
        QCOMPARE(list->model()->rowCount(), kUploads - 1);
        QCOMPARE(reset.count(), 0);
        QVERIFY(!RecordListRows::texts(list).contains(tapped));
        // After the deletion the selection goes to the first row, not to a neighbour of the
        // deleted one.
        QCOMPARE(m_controller->selectedEntry(), m_controller->shownEntries().at(0));
        QCOMPARE(list->chosenRow(), 0);
        // The first row grew with its buttons, out of sight; the rows on show did not move.
        QCOMPARE(RecordListRows::texts(list).at(firstShown), firstText);
        // Row 0 has grown above the visible part, so an unchanged top means that the scroll
        // position was adjusted for it.
        QCOMPARE(list->rowRect(firstShown).top(), firstTop);
    }

    // "编辑歌词" hands the selected score to the words editor without offering the next one,
    // and stays hidden while no words editor is served.
    void editWordsOpensTheEditorForTheSelectedScore()
    {
        // Notes each call in place of opening an editor, with the flag that asks for the next
        // score.
        struct Opener : WordsEditOpener
        {
            void openWordsEditPanel(const SongPtr& score, bool showNext) override
            {
                calls.append({score, showNext});
            }
            QList<QPair<SongPtr, bool>> calls;
        };
        uploadAll(3, {{1, {}, QStringLiteral("甲")}, {2, {}, QStringLiteral("乙")}});
        makeController(3);
        {
            // Built while no editor is served, and gone again before one is.
            UploadScoresPanel bare(m_controller.get(), []() {});
            // isVisibleTo tells whether the button would show along with the panel, so the panel
            // need not be shown.
            QVERIFY(!bare.findChild<QPushButton*>(QStringLiteral("editWordsButton"))->isVisibleTo(&bare));
        }
        const auto opener = std::make_shared<Opener>();
        Registry::Serving<WordsEditOpener> serving(opener);
        // A new panel, built once the editor is served, as the counterpart of the bare one above.
        UploadScoresPanel panel(m_controller.get(), []() {});
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("editWordsButton"));
        QVERIFY(button && button->isVisibleTo(&panel));
        QCOMPARE(button->text(), QStringLiteral("编辑歌词"));
        button->click();
        QCOMPARE(opener->calls.size(), 1);
        QCOMPARE(opener->calls[0].first, m_controller->selectedEntry());
        // Two null pointers would pass the comparison above, so the score is checked for itself.
        QVERIFY(opener->calls[0].first);
        QCOMPARE(opener->calls[0].second, false);
    }

    void replyForABookNoLongerChosenIsDropped()
    {
        uploadAll(3, {{1, {}, QStringLiteral("甲")}});
        uploadAll(4, {{2, {}, QStringLiteral("乙")}});
        makeController(3);
        // The delay keeps the answer for book 3 under way until book 4 has been chosen.
        QVERIFY(m_rig->service->setFault(QStringLiteral("/image/my"), QStringLiteral("slow:300@1")));
        // A QCoro task runs as soon as it is called, up to its first wait, so this request starts
        // ahead of the one for book 4.
        auto stale = m_controller->loadMyUploadedScores(3);
        auto book = SongBookPtr::create(4, QStringLiteral("四"), 0);
        QCoro::waitFor(m_controller->chooseBook(book));
        // The late reply has to arrive before the checks, or the test would pass without ever
        // meeting it.
        QCoro::waitFor(std::move(stale));
        QCOMPARE(labels(m_controller->shownEntries()), QStringList{QStringLiteral("2 乙")});
        // The dropped reply must not leave the page waiting, nor may it count as a load still
        // running.
        QVERIFY(!m_controller->loading());
    }

    void failedLoadLeavesNoRowOfTheBookBefore()
    {
        uploadAll(3, {{1, {}, QStringLiteral("甲")}});
        makeController(3);
        QCOMPARE(m_controller->shownEntries().size(), 1);
        // Set after the first listing, so that book 3 loads normally and the listing of book 4
        // fails.
        QVERIFY(m_rig->service->setFault(QStringLiteral("/image/my"), QStringLiteral("status:500@1")));
        QCoro::waitFor(m_controller->chooseBook(SongBookPtr::create(4, QStringLiteral("四"), 0)));
        // The rows of book 3 must not remain under the heading of book 4, even though nothing
        // replaces them.
        QVERIFY(m_controller->shownEntries().isEmpty());
        QVERIFY(!m_controller->loading());
        // Just the start is compared, since the rest of the message depends on the failure.
        QVERIFY(m_toasts.last().startsWith(QStringLiteral("获取歌谱失败：")));
    }

    // The round percentage shows in the middle of the page while an upload is in flight.
    void progressBadgeStaysCentredWhileUploading()
    {
        makeController(3);
        UploadScoresPanel panel(m_controller.get(), []() {});
        panel.resize(800, 600);
        panel.show();
        auto* badge = panel.findChild<QLabel*>(QStringLiteral("scoreUploadProgress"));
        // The label exists from the start and is merely hidden, so the pointer stays good for the
        // whole test.
        QVERIFY(badge && !badge->isVisibleTo(&panel));
        m_controller->beginUpload();
        m_controller->setUploadPercent(40);
        QVERIFY(badge->isVisibleTo(&panel));
        QCOMPARE(badge->text(), QStringLiteral("40%"));
        // Checked without a pause, so the badge has to be placed as it appears and not at the next
        // resize.
        QCOMPARE(badge->geometry().center(), panel.rect().center());
        panel.resize(1000, 700);
        // The centre moves with the new size, so the panel must place the badge again when it is
        // resized.
        QCOMPARE(badge->geometry().center(), panel.rect().center());
        m_controller->endUpload();
        QVERIFY(!badge->isVisibleTo(&panel));
    }

    void overlappingUploadsKeepTheFlagUntilBothEnd()
    {
        makeController(3);
        // The fault slows the first upload, so the second one, started later, ends first.
        QVERIFY(m_rig->service->setFault(QStringLiteral("/image/add"), QStringLiteral("slow:600@1")));
        Song entry;
        entry.name = QStringLiteral("慢");
        auto slow = m_controller->sendScoreImage(m_rig->service->baseUrl(), m_file, entry, true);
        entry.name = QStringLiteral("快");
        auto fast = m_controller->sendScoreImage(m_rig->service->baseUrl(), m_file, entry, true);
        QVERIFY(m_controller->uploading());
        QVERIFY(QCoro::waitFor(std::move(fast)));
        // One upload has ended and the other is still out. A flag cleared by whichever ends first
        // would fail here.
        QVERIFY(m_controller->uploading());
        QVERIFY(QCoro::waitFor(std::move(slow)));
        QVERIFY(!m_controller->uploading());
        // Each finished upload closes the sheet, even though none was open in this test.
        QCOMPARE(m_sheets->closedCompares, 2);
        QCOMPARE(m_controller->allEntries().size(), 2);
    }

    void largeImageGoesThroughTheCompareSheet()
    {
        makeController(3);
        const QString big = QDir(m_rig->env.root()).filePath(QStringLiteral("big.png"));
        // Each pixel gets its own random colour, which PNG can hardly compress: 900 * 400 pixels
        // of 3 bytes come to about a million bytes.
        QImage noise(900, 400, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
        QVERIFY(noise.save(big, "PNG"));
        // Makes sure the picture really exceeds the limit. Below it the file would be sent at once
        // and the rest of the test would say nothing.
        QVERIFY(QFileInfo(big).size() > ScoreImageUpload::kOriginalSizeLimit);
        Song entry;
        entry.name = QStringLiteral("大");
        QCoro::waitFor(m_controller->prepareScoreImageForUpload(m_rig->service->baseUrl(), big, entry));
        QCOMPARE(m_sheets->compares.size(), 1);
        const CompareRequest compare = m_sheets->compares.constFirst();
        QVERIFY(!compare.offerOriginal);
        // Both texts name 900x400, as a picture this narrow is encoded anew without being scaled.
        // The sizes in KB are left open.
        QVERIFY(compare.pickedText.startsWith(QStringLiteral("原图分辨率：900x400 大小：")));
        QVERIFY(compare.newText.startsWith(QStringLiteral("新图分辨率：900x400 大小：")));
        QVERIFY(QFileInfo::exists(compare.newFile));
        // Up to this point nothing has been sent. The upload waits for the user's choice in the
        // sheet.
        QVERIFY(m_controller->allEntries().isEmpty());
        // Closing the sheet ends the use of the re-encoded file, so the controller has to remove
        // it.
        m_controller->compareSheetClosed(compare);
        QVERIFY(!QFileInfo::exists(compare.newFile));

        // A small file goes at once, without the sheet.
        QCoro::waitFor(m_controller->prepareScoreImageForUpload(m_rig->service->baseUrl(), m_file, entry));
        // Still the one request from before, while the number of uploaded scores has gone up.
        QCOMPARE(m_sheets->compares.size(), 1);
        QCOMPARE(m_controller->allEntries().size(), 1);
    }

    // "歌本分类" on the real page opens the real sheet with the service's whole text, however
    // long, and "修改" saves it whole.
    void aLongCategoryTextIsEditedWhole()
    {
        QStringList lines;
        for (int i = 1; i <= 1500; ++i)
            lines << QStringLiteral("第%1类|分类%1,其他%1").arg(i);
        const QString text = lines.join(QLatin1Char('\n'));
        // Stored on the service directly, so the page has to fetch the text and cannot know it
        // from an edit.
        QVERIFY(QCoro::waitFor(saveImageCategories(QStringLiteral("ann"), 3, text)).success());
        // Takes the place of the fake from init and has to be served before the controller is
        // made.
        Registry::serve<ScoreUploadSheets>(std::make_shared<ScoreUploadSheetViews>());
        makeController(3);
        UploadScoresPanel panel(m_controller.get(), []() {});
        panel.resize(900, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Sheets open on the app's root widget. The panel stands in for it here, so that the
        // sheet's fields can be found among the panel's children.
        QWidget* const root = appRootWidget();
        setAppRootWidget(&panel);
        // A failing QVERIFY returns from the test early. The guard puts the old root back then
        // too, before the panel is destroyed.
        const auto restore = qScopeGuard([root]() { setAppRootWidget(root); });

        QPushButton* categories = nullptr;
        for (auto* button : panel.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("歌本分类"))
                categories = button;
        QVERIFY(categories);
        categories->click();
        // The sheet opens once the service has sent the text, so its field appears some time after
        // the click.
        QTRY_VERIFY(panel.findChild<QPlainTextEdit*>(QStringLiteral("categoryText")));
        auto* field = panel.findChild<QPlainTextEdit*>(QStringLiteral("categoryText"));
        // QPlainTextEdit makes one block of each line, so 1500 blocks mean that no line was lost
        // or joined.
        QCOMPARE(field->blockCount(), 1500);
        QCOMPARE(field->toPlainText(), text);
        // appendPlainText starts a new paragraph, which is the line break expected in the saved
        // text below.
        field->appendPlainText(QStringLiteral("第1501类|新分类"));
        QPushButton* save = nullptr;
        // The object name narrows the search to action buttons of sheets, and the text picks the
        // right one.
        for (auto* button : panel.findChildren<QPushButton*>(QStringLiteral("sheetAction0")))
            if (button->text() == QStringLiteral("修改"))
                save = button;
        QVERIFY(save);
        save->click();
        // The sheet goes away once the save is through, so waiting for that keeps the fetch below
        // from reading the old text.
        QTRY_VERIFY(!panel.findChild<QPlainTextEdit*>(QStringLiteral("categoryText")));
        const auto saved = QCoro::waitFor(fetchImageCategories(QStringLiteral("ann"), 3));
        QVERIFY(saved.success());
        // The whole text is compared, so a cut anywhere on the way there or back would show.
        QCOMPARE(saved.data(), text + QStringLiteral("\n第1501类|新分类"));
    }

private:
    // Waits for each upload before starting the next, so the scores reach the service in the order
    // of the list. The ids come back in that order too, and ids.at(2) belongs to the third upload.
    QList<qint64> uploadAll(qint64 bookId, const QList<Upload>& uploads)
    {
        QList<qint64> ids;
        auto book = SongBookPtr::create(bookId, QStringLiteral("书"), 0);
        for (const Upload& upload : uploads) {
            Song entry;
            entry.no = upload.no;
            entry.multiTag = upload.multiTag;
            entry.name = upload.name;
            const auto result = QCoro::waitFor(ScoreImageUpload::uploadScoreImage(
                m_rig->service->baseUrl(), QStringLiteral("ann"), book, entry, m_file));
            // The reply carries the new id as text.
            ids << result.data().toLongLong();
        }
        return ids;
    }
    void makeController(qint64 bookId)
    {
        m_controller = std::make_unique<ScoreUploadController>();
        // Waits for the book's listing, so a test can read the shown entries right after this
        // call. Scores meant for that listing have to be uploaded before.
        QCoro::waitFor(m_controller->chooseBook(SongBookPtr::create(bookId, QStringLiteral("书"), 0)));
    }

    // Optional, so that init can build a new rig for each test and cleanup can end it at a fixed
    // moment, after the controller.
    std::optional<ServerTestRig> m_rig;
    std::shared_ptr<FakeUploadSheets> m_sheets;
    std::unique_ptr<ScoreUploadController> m_controller;
    // Lives as long as the test object and not just one test, so a check looks at the last message
    // and not at the number of them.
    RecordedToasts m_toasts;
    QString m_file;
};

QTEST_MAIN(ScoreUploadControllerTest)
#include "tst_score_upload_controller.moc"
