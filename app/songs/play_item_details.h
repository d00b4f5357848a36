#pragma once

#include "app/service/request_result.h"
#include "app/songs/model/music.h"
#include "app/songs/model/music_ptr.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

// The texts of the item on show in the player: its title, book and singer, whether it has an
// online id, and whether the user marked it favourite or liked it. The service's details fill in
// when they come and are kept per audio id for the run.
class PlayItemDetails : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString bookName READ bookName NOTIFY changed)
    Q_PROPERTY(QString singer READ singer NOTIFY changed)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY changed)
    Q_PROPERTY(bool isZan READ isZan NOTIFY changed)
    Q_PROPERTY(bool noOnlineId READ noOnlineId NOTIFY changed)
public:
    using MusicInfo = std::function<QCoro::Task<RequestResult<Music>>(qint64 musicId, QString loginName)>;

    // currentItem answers the item the player holds, which the marks and the like are for.
    explicit PlayItemDetails(std::function<MusicPtr()> currentItem, QObject* parent = nullptr);

    void setMusicInfo(MusicInfo musicInfo) { m_musicInfo = std::move(musicInfo); }
    // The item's texts at once, with what is known of it; its details are asked for, and only
    // the item still on show takes them.
    void show(const MusicPtr& music, const QString& bookName);

    QString title() const { return m_title; }
    QString bookName() const { return m_bookName; }
    QString singer() const { return m_singer; }
    bool isFavorite() const { return m_isFavorite; }
    bool isZan() const { return m_isZan; }
    bool noOnlineId() const { return m_noOnlineId; }
    void setFavoriteMark(bool favorite);
    void setZanMark(bool zan);
    // "点赞": likes the current item for the logged-in user. Answers false when nobody is
    // logged in (the account panel is open then, so the player sheet closes).
    QCoro::Task<bool> likeCurrentItem();

Q_SIGNALS:
    void changed();

private:
    struct CachedInfo
    {
        QString singer;
        bool isFavorite = false;
        bool isZan = false;
    };
    template <class T> void setField(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }
    QCoro::Task<> fetchDetails(MusicPtr music);

    std::function<MusicPtr()> m_currentItem;
    MusicInfo m_musicInfo;
    MusicPtr m_shownItem;
    QString m_title;
    QString m_bookName;
    QString m_singer;
    bool m_isFavorite = false;
    bool m_isZan = false;
    bool m_noOnlineId = false;
    QHash<qint64, CachedInfo> m_infoCache;
};
