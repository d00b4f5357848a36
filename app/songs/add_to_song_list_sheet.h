#pragma once

#include "app/songs/model/music.h"
#include "app/songs/model/song_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// One opening of the sheet that adds the playing song to one of the user's own lists.
class AddToSongListSheet : public QObject
{
    Q_OBJECT
public:
    AddToSongListSheet(Music song, std::function<void()> afterAdd, QObject* parent = nullptr);

    const Music& song() const { return m_song; }
    // "将 <name> 添加到"
    QString title() const;
    QString message() const { return m_message; }
    const QList<SongList>& lists() const { return m_lists; }
    double height() const { return m_height; }
    bool holdsSong(const SongList& list) const;

    // The sheet's height for that many lists, between 200 and 500.
    static double heightFor(int lists, bool wide);

    // The user's lists with their songs; runs once per opening, later calls do nothing.
    QCoro::Task<> loadMySongListsForSheet(bool wide);
    // A tap on a list. Answers whether the sheet closes: a list that holds the song only toasts,
    // any other gets the song added in the background.
    bool tapList(int index);
    // A list made from the sheet joins the others at once.
    void appendList(const SongList& list);

    // Adds the song to the list; reports success or failure as a toast.
    static QCoro::Task<bool> addSongToSongList(Music song, SongList list, std::function<void()> afterAdd);

Q_SIGNALS:
    void changed();

private:
    Music m_song;
    std::function<void()> m_afterAdd;
    QString m_message = QStringLiteral("正在查找歌单...");
    QList<SongList> m_lists;
    double m_height = 200;
    bool m_loadStarted = false;
};
