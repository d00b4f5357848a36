/*
 * Checks score printing at two levels: ScorePrint::buildPdf alone, by rendering its PDF back to
 * pixels and measuring the ink, and ScorePrinter as a whole, with a recording dialog in place of
 * the system's. The dialog reaches the printer through the main PluginRegistrar. Each ScorePrinter
 * test therefore installs a local registrar, prints, lets settle finish the pending work, and
 * takes the registrar out before it compares jobs and toasts.
 */
#include "app/platform/plugin_registrar.h"
#include "app/platform/print_dialog.h"
#include "app/viewer/score_print.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QTest>
#include <QThreadPool>

namespace {
// Keeps the PDF bytes of each job and calls done from inside print, so a job is over before print
// returns and no user is needed.
class FakePrintDialog : public PrintDialog
{
    Q_OBJECT
public:
    struct Job
    {
        QString name;
        QPageLayout layout;
        QByteArray bytes;
    };
    QList<Job> jobs;
    void print(const QString& jobName, const QPageLayout& proposed, const PrintableDocument& document,
               std::function<void()> done) override
    {
        jobs << Job{jobName, proposed, document.pdfBytes()};
        done();
    }
};

QImage greyPage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    return image;
}

// The bounds of the non-white pixels of a page rendered at scale pixels per point, in points.
QRectF inkBounds(const QImage& page, double scale)
{
    // The start values are impossible bounds that the first ink pixel replaces. If right is still
    // -1 after the loops, the page had no ink and the result is an empty rectangle.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // The grey 90 of greyPage counts as ink and white does not. Alpha is tested as well,
            // since a transparent pixel with zero colour would pass for black.
            if (qAlpha(line[x]) > 128 && qGray(line[x]) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    // Both end pixels belong to the ink, hence the + 1: columns 114 to 1077 at scale 2 give 964 /
    // 2 = 482 points.
    return QRectF(left / scale, top / scale, (right - left + 1) / scale, (bottom - top + 1) / scale);
}

SongPtr scoreAt(const QString& path)
{
    auto score = SongPtr::create();
    score->imagePath = path;
    return score;
}

void settle()
{
    // Waiting for the pool runs no events, so what the workers post to this thread is still queued
    // afterwards; the short qWait delivers it.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(30);
}
} // namespace

class ScorePrintTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the _data slot first to fill the table, then its partner once per row; the
    // pairing rests on the names alone.
    void onePageWithTheImageAtTheTop_data();
    void onePageWithTheImageAtTheTop();
    void printScoreHandsThePdfToTheDialog();
    void unreadableFileOpensNoDialog_data();
    void unreadableFileOpensNoDialog();
};

void ScorePrintTest::onePageWithTheImageAtTheTop_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("height");
    // The image has to fit a box of 481.89 x 728.5 points. Bound by the width, 481.89 x 1754 /
    // 1240 = 681.6 and 481.89 x 1240 / 1754 = 340.7.
    QTest::newRow("portrait") << QSize(1240, 1754) << 681.6;
    QTest::newRow("landscape") << QSize(1754, 1240) << 340.7;
    // A narrow page is bound by the height and centred.
    QTest::newRow("narrow") << QSize(400, 1600) << 728.5;
}

void ScorePrintTest::onePageWithTheImageAtTheTop()
{
    QFETCH(QSize, image);
    QFETCH(double, height);
    const auto pdf = ScorePrint::buildPdf(greyPage(image.width(), image.height()));
    QVERIFY(pdf);
    QBuffer buffer;
    buffer.setData(*pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    QCOMPARE(document.pageCount(), 1);
    const QSizeF points = document.pagePointSize(0);
    // A4 of 595.28 x 841.89 pt; Qt's PDF writer gives the page box in whole points.
    QVERIFY2(qAbs(points.width() - 595.28) < 0.5, qPrintable(QString::number(points.width())));
    QVERIFY2(qAbs(points.height() - 841.89) < 0.5, qPrintable(QString::number(points.height())));

    // Two pixels per point make a pixel half a point, finer than the tolerance of 1 point used
    // below.
    const double scale = 2.0;
    const QImage page = document.render(0, (points * scale).toSize()).convertToFormat(QImage::Format_ARGB32);
    const QRectF ink = inkBounds(page, scale);
    const double margin = ScorePrint::kMarginPoints;
    const double width = height * image.width() / image.height();
    QVERIFY2(qAbs(ink.top() - margin) <= 1.0, qPrintable(QString::number(ink.top())));
    QVERIFY2(qAbs(ink.height() - height) <= 1.0, qPrintable(QString::number(ink.height())));
    // The narrow page gives 728.5 x 400 / 1600 = 182.1 points; the two others come out at the full
    // 481.89.
    QVERIFY2(qAbs(ink.width() - std::min(width, 481.89)) <= 1.0, qPrintable(QString::number(ink.width())));
    QVERIFY2(qAbs(ink.center().x() - points.width() / 2) <= 1.0,
             qPrintable(QString::number(ink.center().x())));
}

void ScorePrintTest::printScoreHandsThePdfToTheDialog()
{
    TestEnvironment env;
    RecordedToasts toasts;
    FakePrintDialog dialog;
    PluginRegistrar registrar;
    registrar.provide<PrintDialog>(&dialog);
    PluginRegistrar::setMainRegistrar(&registrar);
    const QString path = env.root() + QStringLiteral("/score.jpg");
    QVERIFY(greyPage(1240, 1754).save(path, "JPEG"));
    ScorePrinter printer;
    // The second call comes before any event is handled, so both requests are under way together
    // and each must still yield its own job.
    printer.printScore(scoreAt(path));
    printer.printScore(scoreAt(path));
    settle();
    // Taken out before the comparisons, because a failing QCOMPARE returns at once and the
    // registrar is a local of this method.
    PluginRegistrar::setMainRegistrar(nullptr);

    QCOMPARE(dialog.jobs.size(), 2);
    const auto& job = dialog.jobs.constFirst();
    // scoreAt fills in nothing but the image path; a score without a name prints under this title.
    QCOMPARE(job.name, QStringLiteral("Document"));
    QCOMPARE(job.layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(job.layout.orientation(), QPageLayout::Portrait);
    QVERIFY(job.bytes.startsWith("%PDF"));
    QCOMPARE(toasts.texts(), QStringList{});
}

void ScorePrintTest::unreadableFileOpensNoDialog_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("toast");
    // The bytes of this row are not used, as no file is written. The empty file further down
    // exists and so gets the other message.
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("文件不存在");
    QTest::newRow("not an image") << QByteArray("not a jpeg at all") << true
                                  << QStringLiteral("打印失败：歌谱文件不是图片");
    QTest::newRow("empty") << QByteArray() << true << QStringLiteral("打印失败：歌谱文件不是图片");
}

void ScorePrintTest::unreadableFileOpensNoDialog()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, toast);
    TestEnvironment env;
    RecordedToasts toasts;
    FakePrintDialog dialog;
    PluginRegistrar registrar;
    registrar.provide<PrintDialog>(&dialog);
    PluginRegistrar::setMainRegistrar(&registrar);
    const QString path = env.root() + QStringLiteral("/score.jpg");
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The printer is a temporary that is gone after this statement, so the toast has to appear
    // without it being alive during settle.
    ScorePrinter().printScore(scoreAt(path));
    settle();
    PluginRegistrar::setMainRegistrar(nullptr);
    QCOMPARE(dialog.jobs.size(), 0);
    QCOMPARE(toasts.texts(), QStringList{toast});
}

QTEST_MAIN(ScorePrintTest)
#include "tst_score_print.moc"
