/*
 * Checks the quiet file helpers, which answer failure with a false result, an empty text or a log
 * line instead of stopping the caller, and the blank test for strings. Each file test works below
 * env.root() and reads the outcome back from disk, from the return value or from env.logLines.
 * TestEnvironment therefore has to exist before a path is built or a helper is called.
 */
#include "app/core/files.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Creates the parent folders first, as opening a file for writing does not make them. A failed
// open records a test failure and returns from this helper, not from the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The marker tells a missing file from an empty one, so two reads can be compared even when no
// file exists.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool anyLineStartsWith(const QStringList& lines, const QString& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
}
} // namespace

class FilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyCreatesMissingFolders();
    void copyReplacesTarget();
    void failedCopyIsReportedAndKeepsTarget_data();
    void failedCopyIsReportedAndKeepsTarget();
    void readFileTextGivesEmptyOnError_data();
    void readFileTextGivesEmptyOnError();
    void deleteFileQuietlyLogsMissingFile();
    void hasText_data();
    void hasText();
};

void FilesTest::copyCreatesMissingFolders()
{
    TestEnvironment env;
    const QString source = env.root() + QStringLiteral("/song.mp3");
    writeBytes(source, QByteArray(300000, 'a'));
    const QString target = env.root() + QStringLiteral("/music/12/12345.mp3");
    QVERIFY(copyFileQuietly(source, target));
    QCOMPARE(readBytes(target), QByteArray(300000, 'a'));
    // No temporary file is left beside the target.
    QCOMPARE(QDir(env.root() + QStringLiteral("/music/12")).entryList(QDir::Files),
             QStringList({"12345.mp3"}));
}

void FilesTest::copyReplacesTarget()
{
    TestEnvironment env;
    const QString source = env.root() + QStringLiteral("/new.jpg");
    const QString target = env.root() + QStringLiteral("/book/old.jpg");
    writeBytes(source, "new");
    // The old content is longer than the new, so bytes left over from it would show in the
    // comparison.
    writeBytes(target, "older and longer");
    QVERIFY(copyFileQuietly(source, target));
    QCOMPARE(readBytes(target), QByteArray("new"));
}

void FilesTest::failedCopyIsReportedAndKeepsTarget_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "missing.jpg"
                                    << "book/keep.jpg";
    // blocker is written as a plain file, so the folder for blocker/keep.jpg cannot be made;
    // before and after, the target reads as missing.
    QTest::newRow("a file stands where the folder must go") << "src.jpg"
                                                            << "blocker/keep.jpg";
    // book exists as a folder because writeBytes() made it for keep.jpg.
    QTest::newRow("source is a folder") << "book"
                                        << "book/keep.jpg";
}

void FilesTest::failedCopyIsReportedAndKeepsTarget()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    TestEnvironment env;
    writeBytes(env.root() + QStringLiteral("/src.jpg"), "source");
    writeBytes(env.root() + QStringLiteral("/book/keep.jpg"), "kept");
    writeBytes(env.root() + QStringLiteral("/blocker"), "a file, not a folder");
    const QString targetPath = env.root() + QLatin1Char('/') + target;
    const QByteArray before = readBytes(targetPath);
    QVERIFY(!copyFileQuietly(env.root() + QLatin1Char('/') + source, targetPath));
    QCOMPARE(readBytes(targetPath), before);
    QVERIFY(anyLineStartsWith(env.logLines, QStringLiteral("copyFile ")));
}

void FilesTest::readFileTextGivesEmptyOnError_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<none>": no file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("logged");
    QTest::newRow("Chinese text") << QStringLiteral("目录\n1 赞美").toUtf8() << "目录\n1 赞美" << false;
    QTest::newRow("missing file") << QByteArray("<none>") << "" << true;
    // The bytes FF and FE cannot occur in UTF-8. The whole text is given up, not just the bad
    // bytes, so the leading "ok" is lost too.
    QTest::newRow("bad UTF-8") << QByteArray("ok \xff\xfe") << "" << true;
}

void FilesTest::readFileTextGivesEmptyOnError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, logged);
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/category.txt");
    if (bytes != "<none>")
        writeBytes(path, bytes);
    QCOMPARE(readFileText(path), expected);
    // Compares in both directions: a good read must log nothing, and a failed one must log a line.
    QCOMPARE(anyLineStartsWith(env.logLines, QStringLiteral("readFile ")), logged);
}

void FilesTest::deleteFileQuietlyLogsMissingFile()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/x.jpg");
    writeBytes(path, "x");
    deleteFileQuietly(path);
    QVERIFY(!QFile::exists(path));
    // The first delete succeeds and must stay silent; the second finds no file and must log.
    QVERIFY(env.logLines.isEmpty());
    deleteFileQuietly(path);
    QVERIFY(anyLineStartsWith(env.logLines, QStringLiteral("deleteFile ")));
}

void FilesTest::hasText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks and tabs") << " \t\n " << false;
    // U+3000 is the wide blank of Chinese text, and it counts as blank like the ASCII ones.
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << false;
    QTest::newRow("word with blanks") << "  歌 " << true;
}

void FilesTest::hasText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The leading :: is needed, as the slot of the same name hides the free function inside the
    // class.
    QCOMPARE(::hasText(text), expected);
}

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files.moc"
