/*
 * Checks how songs and books are built from database rows and from JSON, in memory and without any
 * database. Each refusal test starts from valid data with one thing wrong and expects a null
 * result; where an error text is asked for, it must be filled too. Accepted data is checked for
 * the defaults that stand in for NULL or absent values. The search key of a title is tested here
 * as well.
 */
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QTest>

namespace {
using Json = nlohmann::ordered_json;

// Splits the pairs into two lists of equal length, so that a value belongs to the column name at
// the same position.
ResultRow makeRow(const QList<QPair<QString, QVariant>>& pairs)
{
    QStringList columns;
    QVariantList values;
    for (const auto& pair : pairs) {
        columns << pair.first;
        values << pair.second;
    }
    return ResultRow(QSharedPointer<const QStringList>::create(columns), values);
}

// A complete row that Song::fromRow() accepts; the tests change one column of a copy. Integers are
// written as qint64 because the type held by the variant counts, and QVariant() stands for NULL.
QList<QPair<QString, QVariant>> imageRow()
{
    return {{"id", qint64(501)},
            {"bookid", qint64(3)},
            {"n", QStringLiteral("主恩深厚")},
            {"key", QStringLiteral("主恩深厚")},
            {"no", qint64(12)},
            {"mt", QStringLiteral("a")},
            {"a", qint64(1)},
            {"gid", qint64(7)},
            {"bid", qint64(0)},
            {"numberofstrokes", QVariant()},
            {"firstletter", QVariant()},
            {"category", QVariant()},
            {"remark", QVariant()},
            {"ts", qint64(334000000)},
            {"fs", qint64(48213)},
            {"ip", QVariant()},
            {"gp", QStringLiteral("/data/歌曲/12a.mp3")},
            {"bp", QVariant()},
            {"rp", QStringLiteral("")}};
}

// Changes the value in place and leaves the order of the columns alone. A name that is not in the
// list changes nothing, so the column must be spelled as in the row.
void setValue(QList<QPair<QString, QVariant>>& pairs, const QString& column, const QVariant& value)
{
    for (auto& pair : pairs) {
        if (pair.first == column)
            pair.second = value;
    }
}
} // namespace

class SongRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void songFromRowReadsColumnsAndDefaults();
    void songFromRowAppendixFlag_data();
    void songFromRowAppendixFlag();
    void songFromRowRefusesMistypedColumns_data();
    void songFromRowRefusesMistypedColumns();
    void songJsonRoundTripKeepsKeyOrder();
    void songFromJsonRefuses_data();
    void songFromJsonRefuses();
    void searchKey_data();
    void searchKey();
    void bookFromRowAndJson();
    void bookFromRowColumns_data();
    void bookFromRowColumns();
    void bookFromJsonRefuses_data();
    void bookFromJsonRefuses();
};

void SongRecordsTest::songFromRowReadsColumnsAndDefaults()
{
    QString error;
    const SongPtr song = Song::fromRow(makeRow(imageRow()), &error);
    QVERIFY2(song, qPrintable(error));
    QCOMPARE(song->id, 501);
    QCOMPARE(song->bookId, 3);
    QCOMPARE(song->no, 12);
    QCOMPARE(song->multiTag, QStringLiteral("a"));
    QVERIFY(song->isAddendum);
    // firstletter and numberofstrokes are NULL in the row, so these are the defaults, as is the
    // empty remark below.
    QCOMPARE(song->firstLetter, QStringLiteral("*"));
    QCOMPARE(song->numberOfStrokes, 0);
    QCOMPARE(song->remark, QString());
    QCOMPARE(song->timestamp, 0); // the row's ts is not read
    QCOMPARE(song->fileSize, 48213);
    // NULL and empty text are kept apart: ip is NULL and gives no value, while rp is empty text
    // and gives a value that is an empty string.
    QVERIFY(!song->imagePath.has_value());
    QCOMPARE(song->songPath.value(), QStringLiteral("/data/歌曲/12a.mp3"));
    QCOMPARE(song->recordingPath.value(), QString());
    // An empty recording path does not count as a recording.
    QVERIFY(!song->hasRecording);
    // The row holds only the number of the book, so the name has no value at this point.
    QVERIFY(!song->bookName.has_value());
}

// Only the integer 1 marks an appendix entry. Other values, even NULL or the text 1, do not get
// the row refused, unlike a wrong type in the columns tested further down; they simply mean no.
void SongRecordsTest::songFromRowAppendixFlag_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<bool>("appendix");
    QTest::newRow("1 is appendix") << QVariant(qint64(1)) << true;
    QTest::newRow("0 is not") << QVariant(qint64(0)) << false;
    QTest::newRow("2 is not") << QVariant(qint64(2)) << false;
    QTest::newRow("null is not") << QVariant() << false;
    QTest::newRow("text 1 is not") << QVariant(QStringLiteral("1")) << false;
}

void SongRecordsTest::songFromRowAppendixFlag()
{
    QFETCH(QVariant, a);
    QFETCH(bool, appendix);
    auto pairs = imageRow();
    setValue(pairs, "a", a);
    const SongPtr song = Song::fromRow(makeRow(pairs));
    QVERIFY(song);
    QCOMPARE(song->isAddendum, appendix);
}

// Each case spoils one column of the good row. Nothing is converted: the text 12 is not taken as a
// number, nor the integer 3 as variant letters.
void SongRecordsTest::songFromRowRefusesMistypedColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("null id") << "id" << QVariant();
    QTest::newRow("text number") << "no" << QVariant(QStringLiteral("12"));
    QTest::newRow("real file size") << "fs" << QVariant(1.5);
    QTest::newRow("null title") << "n" << QVariant();
    QTest::newRow("integer variant letters") << "mt" << QVariant(qint64(3));
}

void SongRecordsTest::songFromRowRefusesMistypedColumns()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    auto pairs = imageRow();
    setValue(pairs, column, value);
    QString error;
    QVERIFY(!Song::fromRow(makeRow(pairs), &error));
    // The message has to name the column at fault, so that a bad row can be traced.
    QVERIFY(error.contains(column));
}

void SongRecordsTest::songJsonRoundTripKeepsKeyOrder()
{
    // ordered_json keeps the keys in the order they are written, so comparing the dumped text
    // checks their order too. The plain json type would sort the keys and hide a change.
    const auto json =
        Json::parse(R"({"id":9,"bookId":2,"name":"恩典之路","no":3,"multiTag":"b","isAddendum":false,)"
                    R"("remark":"四声部","gId":4,"bId":5,"category":"赞美","numberOfStrokes":10,)"
                    R"("firstLetter":"E","fileSize":1000,"timestamp":335000000,"isDeleted":true})");
    const SongPtr song = Song::fromJson(json);
    QVERIFY(song);
    // The text has no key field, and the round trip shows that none is written either.
    QCOMPARE(song->key, QString());
    QVERIFY(song->isDeleted);
    QCOMPARE(QString::fromStdString(song->toJson().dump()), QString::fromStdString(json.dump()));

    // Leaves out category, numberOfStrokes, firstLetter and fileSize and sets remark to null; a
    // null remark is treated like an absent one.
    const auto minimal =
        Json::parse(R"({"id":9,"bookId":2,"name":"x","no":3,"multiTag":"","isAddendum":true,)"
                    R"("gId":0,"bId":0,"timestamp":1,"isDeleted":false,"remark":null})");
    const SongPtr defaults = Song::fromJson(minimal);
    QVERIFY(defaults);
    QCOMPARE(defaults->firstLetter, QStringLiteral("*"));
    QCOMPARE(defaults->remark, QString());
    QCOMPARE(defaults->fileSize, 0);
}

// All of these are well-formed JSON, so the refusal comes from Song::fromJson() and not from the
// parser, which would throw. A number such as 3.5 is refused rather than cut down to 3.
void SongRecordsTest::songFromJsonRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("missing isDeleted")
        << R"({"id":9,"bookId":2,"name":"x","no":3,"multiTag":"","isAddendum":true,)"
           R"("gId":0,"bId":0,"timestamp":1})";
    QTest::newRow("text id") << R"({"id":"9","bookId":2,"name":"x","no":3,"multiTag":"","isAddendum":true,)"
                                R"("gId":0,"bId":0,"timestamp":1,"isDeleted":false})";
    QTest::newRow("real number")
        << R"({"id":9,"bookId":2,"name":"x","no":3.5,"multiTag":"","isAddendum":true,)"
           R"("gId":0,"bId":0,"timestamp":1,"isDeleted":false})";
    QTest::newRow("not an object") << R"([1,2])";
}

void SongRecordsTest::songFromJsonRefuses()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!Song::fromJson(Json::parse(text.toStdString()), &error));
    QVERIFY(!error.isEmpty());
}

void SongRecordsTest::searchKey_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("祢 and a full-width mark")
        << QStringLiteral("祢的恩典够用！") << QStringLiteral("你的恩典够用");
    QTest::newRow("plain title is its own key")
        << QStringLiteral("奇异恩典 2") << QStringLiteral("奇异恩典 2");
    QTest::newRow("ASCII apostrophe, comma, full stop")
        << QStringLiteral("I'm here, Lord.") << QStringLiteral("Im here Lord");
    // Both rules at once: the two title marks, the dash and the two brackets fall away, and 祂
    // turns into 他, which leaves 他爱.
    QTest::newRow("祂, brackets and dashes") << QStringLiteral("《祂》—(爱)") << QStringLiteral("他爱");
    QTest::newRow("symbols stay") << QStringLiteral("主+我=一") << QStringLiteral("主+我=一");
}

void SongRecordsTest::searchKey()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(searchKeyOf(title), key);
}

void SongRecordsTest::bookFromRowAndJson()
{
    const SongBookPtr book = SongBook::fromRow(makeRow({{"id", qint64(3)},
                                                        {"name", QStringLiteral("赞美诗选")},
                                                        {"booktype", qint64(0)},
                                                        {"remark", QVariant()},
                                                        {"ts", qint64(330000000)},
                                                        {"oid", qint64(-5)},
                                                        {"mt", qint64(0)},
                                                        {"categorys", QVariant()}}));
    QVERIFY(book);
    QCOMPARE(book->orderIndex, -5);
    QCOMPARE(book->remark, QString());
    // The row has no column for this; 99 is what a book holds until an order of its own is set.
    QCOMPARE(book->customOrder, 99);
    QVERIFY(!book->isCustom());

    // Only the three fields a book cannot do without; the checks below show what the others fall
    // back to.
    const SongBookPtr fromJson = SongBook::fromJson(Json::parse(R"({"id":4,"name":"新歌","bookType":1})"));
    QVERIFY(fromJson);
    QCOMPARE(fromJson->orderIndex, 99);
    QCOMPARE(fromJson->timestamp, 0);
    QCOMPARE(fromJson->categorys, QString());
}

// A NULL is refused for the name but replaced by 99 for the order. A wrong type is refused for the
// type, stamp and order, while an integer remark is turned into text.
void SongRecordsTest::bookFromRowColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("null name") << "name" << QVariant() << true;
    QTest::newRow("text book type") << "booktype" << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("text stamp") << "ts" << QVariant(QStringLiteral("5")) << true;
    QTest::newRow("real order") << "oid" << QVariant(1.5) << true;
    QTest::newRow("null order takes 99") << "oid" << QVariant() << false;
    QTest::newRow("integer remark reads as text") << "remark" << QVariant(qint64(7)) << false;
}

void SongRecordsTest::bookFromRowColumns()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, refused);
    // categorys is missing altogether here, and the cases that are not refused show that a row may
    // do without it.
    QList<QPair<QString, QVariant>> pairs = {{"id", qint64(3)},       {"name", QStringLiteral("赞美诗选")},
                                             {"booktype", qint64(0)}, {"remark", QVariant()},
                                             {"ts", qint64(5)},       {"oid", qint64(1)},
                                             {"mt", qint64(0)}};
    setValue(pairs, column, value);
    QString error;
    const SongBookPtr book = SongBook::fromRow(makeRow(pairs), &error);
    QCOMPARE(!book, refused);
    // The message names the column exactly when the row is refused, so an accepted row must not
    // leave a complaint about it.
    QCOMPARE(error.contains(column), refused);
    // Reached only by the accepted cases, each of which has its own value to check.
    if (book && column == QLatin1String("oid"))
        QCOMPARE(book->orderIndex, 99);
    if (book && column == QLatin1String("remark"))
        QCOMPARE(book->remark, QStringLiteral("7"));
}

void SongRecordsTest::bookFromJsonRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("missing bookType") << R"({"id":4,"name":"新歌"})";
    QTest::newRow("integer name") << R"({"id":4,"name":5,"bookType":1})";
    QTest::newRow("text id") << R"({"id":"4","name":"新歌","bookType":1})";
}

void SongRecordsTest::bookFromJsonRefuses()
{
    QFETCH(QString, text);
    // Called without an error text, which is optional; the null result alone tells of the refusal.
    QVERIFY(!SongBook::fromJson(Json::parse(text.toStdString())));
}

QTEST_GUILESS_MAIN(SongRecordsTest)
#include "tst_song_records.moc"
