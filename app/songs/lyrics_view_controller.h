#pragma once

#include "app/core/base_controller.h"
#include "app/service/request_result.h"
#include "app/songs/model/music_ptr.h"
#include "app/songs/model/parsed_lrc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <optional>

// The lyrics the player shows: the timed lines of the current song, or its plain words with
// a notice when it has no timed lyrics. One for the app.
class LyricsViewController : public BaseController
{
    Q_OBJECT
public:
    static constexpr auto kNoTimedLyrics = u"动态歌词尚未编辑";

    // Where the texts come from; tests replace them.
    struct Sources
    {
        std::function<QCoro::Task<QString>(qint64 musicId)> offlineLrc;
        std::function<QCoro::Task<RequestResult<QString>>(qint64 musicId)> downloadLrc;
        std::function<QCoro::Task<>(qint64 musicId, QString text)> storeLrc;
        std::function<QCoro::Task<QString>(qint64 scoreId)> offlineWords;
    };
    static Sources defaultSources();

    explicit LyricsViewController(QObject* parent = nullptr);

    void setSources(Sources sources) { m_sources = std::move(sources); }

    const QList<LrcLine>& shownLines() const { return m_shownLines; }
    const std::optional<ParsedLrc>& parsed() const { return m_parsed; }
    // The row lit at a position, or -1 while plain words are shown or before the first line.
    int currentRow(qint64 positionMs) const;
    // Remembers the row lit last; true when it differs from the one before, so the view scrolls.
    bool takeHighlight(int row);

    // Loads once per song record; a newer song's load makes an older one's results stale.
    QCoro::Task<> loadLrcForMusic(MusicPtr music);

Q_SIGNALS:
    void linesChanged();

private:
    void showText(const QString& text);
    QCoro::Task<> showPlainWords(MusicPtr music, quint64 generation);
    void setShownLines(QList<LrcLine> lines);

    Sources m_sources;
    std::optional<ParsedLrc> m_parsed;
    QList<LrcLine> m_shownLines;
    std::optional<LrcLine> m_lastHighlighted;
    MusicPtr m_lastLoaded;
    quint64 m_generation = 0;
};
