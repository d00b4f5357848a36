// Sending a score image: the particulars read from the file name, the remembered words, the
// "ext" header and the re-encoding of large images.

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/transfer/score_image_upload.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ScoreImageUpload;

namespace {
// Blocks of random colour, so the encoders cannot squeeze the file to nothing.
QImage noiseImage(int width, int height)
{
    // RGB32 keeps one 32-bit QRgb for each pixel, which is what the cast of the scan line below
    // relies on.
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture, and so the same file size, on each run.
    QRandomGenerator random(42);
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            // The mask keeps 24 random bits for red, green and blue, and the top byte makes the
            // pixel opaque.
            const QRgb colour = 0xff000000u | (random.generate() & 0xffffffu);
            for (int dy = 0; dy < 4 && y + dy < height; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + dy));
                for (int dx = 0; dx < 4 && x + dx < width; ++dx)
                    line[x + dx] = colour;
            }
        }
    }
    return image;
}
} // namespace

// The tests call the upload helpers directly, without a page or a service. Those that need files
// or preferences work in a TestEnvironment that is made anew for each test and each data row, so
// names such as in.jpg and out.png can be used again.
class ScoreImageUploadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->loadPrefs();
    }
    void cleanup() { m_env.reset(); }

    void nameGivesTheParticulars_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("addendum");
        QTest::addColumn<qint64>("no");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("title");
        // The leading f marks the addendum, 12 is the number, the letters that touch it are the
        // tag, and the title starts after the blank.
        QTest::newRow("appendix and letters") << QStringLiteral("/pics/f12ab 主啊.jpg") << true << qint64(12)
                                              << QStringLiteral("ab") << QStringLiteral("主啊");
        // The number is read as a value, so 0567 becomes 567. The pause mark parts it from the
        // title and belongs to neither.
        QTest::newRow("number and pause mark") << QStringLiteral("/pics/0567、奇异恩典.png") << false
                                               << qint64(567) << QString() << QStringLiteral("奇异恩典");
        // Without digits the number is 0 and the whole base name is the title.
        QTest::newRow("no digits") << QStringLiteral("/pics/奇异恩典.png") << false << qint64(0) << QString()
                                   << QStringLiteral("奇异恩典");
        // Both endings go: "3 a.png.png" leaves the title "a", not "a.png".
        QTest::newRow("extension inside the name")
            << QStringLiteral("/pics/3 a.png.png") << false << qint64(3) << QString() << QStringLiteral("a");
        // What stands before the digits reaches neither the title nor the addendum flag.
        QTest::newRow("backslash is part of the name on this system")
            << QStringLiteral("/pics/dir\\7 歌.jpg") << false << qint64(7) << QString()
            << QStringLiteral("歌");
        QTest::newRow("punctuation kept") << QStringLiteral("/x/15 《主》（一）-二.jpg") << false
                                          << qint64(15) << QString() << QStringLiteral("《主》（一）-二");
    }
    void nameGivesTheParticulars()
    {
        QFETCH(QString, path);
        QFETCH(bool, addendum);
        QFETCH(qint64, no);
        QFETCH(QString, letters);
        QFETCH(QString, title);
        // The test makes no file at these paths, so everything has to come from the text of the
        // path.
        const ParsedName parsed = parseScoreFileName(path);
        QCOMPARE(parsed.isAddendum, addendum);
        QCOMPARE(parsed.no, no);
        QCOMPARE(parsed.multiTag, letters);
        QCOMPARE(parsed.title, title);
    }

    void usedWordsComeFirst_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString defaults = QStringLiteral("五线谱;四声部;二声部;鼓谱;C调;D调;G调");
        // A known word moves to the front instead of being stored twice, and the new one joins it
        // in the order typed. Seven words become eight.
        QTest::newRow("one known, one new") << defaults << QStringLiteral("四声部 伴奏")
                                            << QStringLiteral("四声部;伴奏;五线谱;二声部;鼓谱;C调;D调;G调");
        QTest::newRow("nothing typed") << defaults << QString() << defaults;
        // Runs of blanks part the typed words without making empty ones, and b moves ahead of a.
        QTest::newRow("blanks around")
            << QStringLiteral("a;b") << QStringLiteral("  b   c ") << QStringLiteral("b;c;a");
        // The two typed words leave room for eight of the eleven older ones, so i, j and k drop
        // out.
        QTest::newRow("ten at most") << QStringLiteral("a;b;c;d;e;f;g;h;i;j;k") << QStringLiteral("x y")
                                     << QStringLiteral("x;y;a;b;c;d;e;f;g;h");
        // Typed words are not cut at ten. All eleven stay and one older word still follows, twelve
        // in all.
        QTest::newRow("ten typed keep one older")
            << QStringLiteral("old1;old2") << QStringLiteral("1 2 3 4 5 6 7 8 9 10 11")
            << QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;old1");
        // Splitting ";a;;b" at the semicolons gives two empty strings, which must not be stored
        // again.
        QTest::newRow("empty words skipped")
            << QStringLiteral(";a;;b") << QStringLiteral("c") << QStringLiteral("c;a;b");
    }
    void usedWordsComeFirst()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The key's name tells the function where to store the result, and the next line reads it
        // back through the key itself.
        rememberRecentWords(list.split(QLatin1Char(';')), typed, PrefKeys::SongRemarks.name());
        QCOMPARE(PrefKeys::SongRemarks.get(), stored);
    }

    void extHeaderNamesTheScore_data()
    {
        QTest::addColumn<QString>("bookName");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("ordinary book")
            << QStringLiteral("赞美诗")
            << QByteArray(
                   R"({"ln":"ann","bookId":5,"name":"主啊","r":"四声部","c":"新年","no":12,"mt":"ab","ia":true})");
        // The entry below has a number, letters and the addendum flag set for both rows. For this
        // book name they are left out of the header.
        QTest::newRow("personal book")
            << QStringLiteral("个人上传")
            << QByteArray(R"({"ln":"ann","bookId":5,"name":"主啊","r":"四声部","c":"新年"})");
    }
    void extHeaderNamesTheScore()
    {
        QFETCH(QString, bookName);
        QFETCH(QByteArray, json);
        SongBook book(5, bookName, 0);
        Song entry;
        entry.name = QStringLiteral("主啊");
        entry.remark = QStringLiteral("四声部");
        entry.category = QStringLiteral("新年");
        entry.no = 12;
        entry.multiTag = QStringLiteral("ab");
        entry.isAddendum = true;
        const QByteArray ext = scoreImageExt(QStringLiteral("ann"), book, entry);
        QCOMPARE(QByteArray::fromBase64(ext), json);
        // By default fromBase64 skips characters outside its alphabet, so a line break in the
        // header would pass the check above but not this one.
        QCOMPARE(ext, json.toBase64());
    }

    void largeImagesAreReduced_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("result");
        // The width shrinks by 3840 / 5000 = 0.768, and 2000 * 0.768 = 1536 keeps the proportions.
        QTest::newRow("wide is limited to 3840") << QSize(5000, 2000) << QSize(3840, 1536);
        // The limit is on the width alone, so a height of 6000 stays.
        QTest::newRow("tall keeps its size") << QSize(2000, 6000) << QSize(2000, 6000);
        // The width is halved, and half of 3 is 1.5, which becomes 2.
        QTest::newRow("height rounds halves up") << QSize(7680, 3) << QSize(3840, 2);
    }
    void largeImagesAreReduced()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, result);
        const QString in = QDir(m_env->root()).filePath(QStringLiteral("in.jpg"));
        QVERIFY(noiseImage(source.width(), source.height()).save(in, "JPEG", 60));
        const QString out = QDir(m_env->root()).filePath(QStringLiteral("out.png"));
        QString error;
        const auto done = QCoro::waitFor(reencodeScoreImage(in, out, &error));
        QVERIFY2(done, qPrintable(error));
        QCOMPARE(done->sourceSize, source);
        QCOMPARE(done->newSize, result);
        // The reported size has to match the finished file on disk.
        QCOMPARE(done->newBytes, QFileInfo(out).size());
        QImageReader reader(out);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), result);
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        QVERIFY2(back.colorCount() <= 8, qPrintable(QString::number(back.colorCount())));
        // The lower bound rules out a blank picture, which would also meet the limit of eight
        // colours.
        QVERIFY(back.colorCount() >= 2);
    }

    void paletteFollowsTheImage()
    {
        // Two colours in equal parts: the cut finds exactly those.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(qRgb(200, 10, 10));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, qRgb(10, 10, 200));
        // Eight colours are allowed but the image has two, 2048 pixels of each, and the palette
        // must not be padded.
        auto palette = medianCutPalette(image, 8);
        // The order of the palette is left open, so it is sorted. Blue comes first because red is
        // the higher byte of a QRgb.
        std::sort(palette.begin(), palette.end());
        QCOMPARE(palette, (QList<QRgb>{qRgb(10, 10, 200), qRgb(200, 10, 10)}));
    }

    void undecodableFileFails()
    {
        const QString in = QDir(m_env->root()).filePath(QStringLiteral("broken.jpg"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes hold no image header, so the .jpg ending alone must not be enough.
        file.write(QByteArray(300000, 'z'));
        file.close();
        QString error;
        const QString out = QDir(m_env->root()).filePath(QStringLiteral("out.png"));
        QVERIFY(!QCoro::waitFor(reencodeScoreImage(in, out, &error)));
        // A failed run must leave no output file behind that could be taken for a result.
        QVERIFY(!QFileInfo::exists(out));
    }

    void sizeTextRoundsKilobytes()
    {
        // 1536 / 1024 is exactly 1.5 and rounds up to 2, while 1535 falls just short of the half
        // and gives 1.
        QCOMPARE(sizeText(QStringLiteral("原图分辨率："), QSize(5000, 2000), 1536),
                 QStringLiteral("原图分辨率：5000x2000 大小：2KB"));
        QCOMPARE(sizeText(QStringLiteral("新图分辨率："), QSize(1, 1), 1535),
                 QStringLiteral("新图分辨率：1x1 大小：1KB"));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(ScoreImageUploadTest)
#include "tst_score_image_upload.moc"
