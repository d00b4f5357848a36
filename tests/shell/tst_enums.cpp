/*
 * Pins the text form of the enums, a type name and a member name joined by a dot. The type part is
 * a fixed name of its own that mostly differs from the C++ name, so renaming a C++ type must not
 * change it. One test checks chosen members, the other the complete set of type names.
 */
#include "app/core/enums.h"
#include "app/library/model/library_enums.h"
#include "app/service/model/service_enums.h"
#include "app/songs/model/song_enums.h"
#include "app/viewer/model/viewer_enums.h"

#include <QSet>
#include <QTest>

class EnumsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textForm_data();
    void textForm();
    void thirteenDistinctTypeNames();
};

void EnumsTest::textForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The C++ type is AppNotice but the text says NotifyType; the expected values must be written
    // out, not derived from the C++ names.
    QTest::newRow("notice") << enumText(AppNotice::contextOk) << "NotifyType.contextOk";
    QTest::newRow("last notice") << enumText(AppNotice::updateCatalogue) << "NotifyType.updateCatalogue";
    QTest::newRow("favourite change") << enumText(FavoriteChange::refresh) << "FavoriteEventType.refresh";
    QTest::newRow("panel kind") << enumText(PanelKind::wordsEdit) << "SidebarType.wordsEdit";
    QTest::newRow("panel request kind") << enumText(PanelRequestKind::book) << "CIAType.book";
    QTest::newRow("panel request action") << enumText(PanelRequestAction::close) << "ActionType.close";
    // This type and the play state below have similar prefixes, MediaStatus and MediaState, which
    // are easily swapped.
    QTest::newRow("play event state") << enumText(PlayEventState::downloading) << "MediaStatus.downloading";
    QTest::newRow("play state") << enumText(PlayState::completed) << "MediaState.completed";
    QTest::newRow("play source") << enumText(PlaySource::favoriteImage) << "OriginType.favoriteImage";
    QTest::newRow("score row mode") << enumText(ScoreRowMode::category) << "SongItemDisplayType.category";
    QTest::newRow("song list tab") << enumText(SongListTab::record) << "MusicItemDisplayType.record";
    QTest::newRow("value event") << enumText(ValueEventName::audioPlayPosition)
                                 << "ValueName.audioPlayPosition";
    QTest::newRow("code scene") << enumText(CodeScene::resetPassword) << "Scene.resetPassword";
    QTest::newRow("request method") << enumText(HttpMethod::post) << "HttpMethod.post";
    // Sets that share a member name stay different types with different texts.
    QTest::newRow("book of the row mode") << enumText(ScoreRowMode::book) << "SongItemDisplayType.book";
    QTest::newRow("stopped of the player") << enumText(PlayState::stopped) << "MediaState.stopped";
}

void EnumsTest::textForm()
{
    // The conversion already ran when the rows were built, since each row has another enum type;
    // here only the two strings meet.
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void EnumsTest::thirteenDistinctTypeNames()
{
    // A set drops duplicates, so if two enums shared a type name it would hold fewer than thirteen
    // entries and the comparison would fail.
    const QSet<QString> names = {
        enumTypeName<AppNotice>(),        enumTypeName<FavoriteChange>(),     enumTypeName<PanelKind>(),
        enumTypeName<PanelRequestKind>(), enumTypeName<PanelRequestAction>(), enumTypeName<PlayEventState>(),
        enumTypeName<PlayState>(),        enumTypeName<PlaySource>(),         enumTypeName<ScoreRowMode>(),
        enumTypeName<SongListTab>(),      enumTypeName<ValueEventName>(),     enumTypeName<CodeScene>(),
        enumTypeName<HttpMethod>()};
    const QSet<QString> expected = {
        "MediaState",  "MediaStatus",          "FavoriteEventType",   "NotifyType",
        "SidebarType", "ActionType",           "ValueName",           "Scene",
        "HttpMethod",  "MusicItemDisplayType", "SongItemDisplayType", "CIAType",
        "OriginType"};
    // Sets compare without regard to order, so the two lists above need not line up. A new enum
    // has to be added to both.
    QCOMPARE(names, expected);
}

QTEST_GUILESS_MAIN(EnumsTest)
#include "tst_enums.moc"
