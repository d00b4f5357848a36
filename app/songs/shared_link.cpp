/*
 * Turns a shared URL into a kind with its ids and then acts on it. SharedLink::parse() is pure
 * text work; openSharedLink() looks the ids up in the catalogue or online and hands the result to
 * the targets. A link that cannot be parsed has kind none and is dropped without a toast, while a
 * failed lookup is toasted.
 */
#include "app/songs/shared_link.h"

#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/service/song_list_api.h"

#include <QUrlQuery>

namespace {
// Only plain decimal digits: a sign, blanks, hex or an overflow make the link unusable.
std::optional<qint64> decimalId(const QUrlQuery& query, const QString& key)
{
    if (!query.hasQueryItem(key))
        return std::nullopt;
    const QString text = query.queryItemValue(key, QUrl::FullyDecoded);
    // isDigit() also accepts digits of other scripts, hence the limit to ASCII. "007" passes and
    // gives 7; "+7" and "" do not.
    if (text.isEmpty() ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

const QString kUnknownScore = QStringLiteral("未找到对应歌曲，可能目录数据尚未更新。");
} // namespace

SharedLink SharedLink::parse(const QUrl& link)
{
    const QString path = link.path();
    const QUrlQuery query(link);
    SharedLink parsed;
    const auto id = decimalId(query, QStringLiteral("id"));
    // The first matching word decides, and matching is case-sensitive. A path with "image" but no
    // usable id stays none; the later words are not tried.
    if (path.contains(QLatin1String("image"))) {
        if (id)
            parsed = SharedLink{Kind::image, *id, 0};
    } else if (path.contains(QLatin1String("music"))) {
        // Both ids are required: "id=5&imageId=9" gives id 5 for the audio and 9 for its score.
        const auto imageId = decimalId(query, QStringLiteral("imageId"));
        if (id && imageId)
            parsed = SharedLink{Kind::music, *id, *imageId};
    } else if (path.contains(QLatin1String("songlist"))) {
        if (id)
            parsed = SharedLink{Kind::songList, *id, 0};
    }
    return parsed;
}

// The link is copied into the coroutine, but targets is a reference used after the waits, so it
// must live until the task ends.
QCoro::Task<> openSharedLink(QUrl link, SharedLinkTargets& targets)
{
    const SharedLink parsed = SharedLink::parse(link);
    const auto store = SongBookStore::current();
    switch (parsed.kind) {
    case SharedLink::Kind::none:
        co_return;
    case SharedLink::Kind::image: {
        const SongPtr score = co_await store->scoreById(parsed.id);
        if (!score)
            showToast(kUnknownScore);
        else
            targets.showScore(score);
        co_return;
    }
    case SharedLink::Kind::music: {
        const SongPtr score = co_await store->scoreById(parsed.imageId);
        if (!score) {
            showToast(kUnknownScore);
            co_return;
        }
        // The score supplies the book, name and number, so the catalogue must know it before the
        // song can be played.
        Music song;
        song.musicId = parsed.id;
        song.imageId = parsed.imageId;
        song.bookId = score->bookId;
        song.name = score->name;
        song.no = score->no;
        song.isAddendum = score->isAddendum;
        song.type = 0;
        song.state = 1;
        song.scoreEntry = score;
        targets.playSharedSong(makeMusicItem(song));
        co_return;
    }
    case SharedLink::Kind::songList: {
        const auto result = co_await fetchSongListDetail(PrefKeys::LoginName.get(), parsed.id);
        if (!result.success())
            showToast(QStringLiteral("获取歌单信息失败 ") + requestResultErrorText(result));
        else
            targets.openSongListDetail(result.data());
        co_return;
    }
    }
}
