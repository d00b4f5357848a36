/*
 * Loads the lyrics of one song at a time and keeps them as rows for a view: the offline copy
 * first, then the downloaded text over it, and plain words when no timed text is left. A load
 * takes a new number from m_generation; after waiting on a source it compares that number and
 * checks that the controller still exists, so a late reply for an older song changes nothing.
 */
#include "app/songs/lyrics_view_controller.h"

#include "app/core/logger.h"
#include "app/library/model/song.h"
#include "app/library/offline_texts.h"
#include "app/service/lyric_api.h"
#include "app/songs/lrc_parser.h"

#include <QPointer>

LyricsViewController::Sources LyricsViewController::defaultSources()
{
    return Sources{
        [](qint64 id) { return loadLrc(id); },
        [](qint64 id) { return fetchLrcText(id); },
        [](qint64 id, QString text) { return saveLrc(id, std::move(text)); },
        [](qint64 id) { return readSongWordsOffline(id); },
    };
}

LyricsViewController::LyricsViewController(QObject* parent)
    : BaseController(parent), m_sources(defaultSources())
{
}

int LyricsViewController::currentRow(qint64 positionMs) const
{
    if (!m_parsed)
        return -1;
    return findCurrentLineIndex(*m_parsed, positionMs);
}

bool LyricsViewController::takeHighlight(int row)
{
    if (row < 0 || row >= m_shownLines.size())
        return false;
    const LrcLine& line = m_shownLines.at(row);
    // LrcLine compares time, tag and text, so moving to another row with identical content gives
    // false. The first row taken gives true.
    const bool changed = !m_lastHighlighted || !(*m_lastHighlighted == line);
    m_lastHighlighted = line;
    return changed;
}

void LyricsViewController::setShownLines(QList<LrcLine> lines)
{
    m_shownLines = std::move(lines);
    Q_EMIT linesChanged();
}

void LyricsViewController::showText(const QString& text)
{
    // An empty text drops the parsed lyrics but leaves the shown rows and emits nothing:
    // loadLrcForMusic sees the missing m_parsed afterwards and has showPlainWords replace the
    // rows.
    if (text.isEmpty()) {
        m_parsed.reset();
        return;
    }
    QString warning;
    m_parsed = parseLrc(text, &warning);
    if (!warning.isEmpty())
        logMessage(QStringLiteral("parseLrc ") + warning);
    setShownLines(m_parsed->lines);
}

QCoro::Task<> LyricsViewController::loadLrcForMusic(MusicPtr music)
{
    // Songs are compared by object, not by musicId. The record is remembered before the first
    // wait, so a second call during the load also returns here.
    if (!music || music == m_lastLoaded)
        co_return;
    m_lastLoaded = music;
    const quint64 generation = ++m_generation;
    QPointer<LyricsViewController> self(this);
    const qint64 musicId = music->musicId;

    const QString offline = co_await m_sources.offlineLrc(musicId);
    if (!self || generation != m_generation)
        co_return;
    showText(offline);

    const auto downloaded = co_await m_sources.downloadLrc(musicId);
    if (!self || generation != m_generation)
        co_return;
    if (downloaded.success()) {
        showText(downloaded.data());
        co_await m_sources.storeLrc(musicId, downloaded.data());
        if (!self || generation != m_generation)
            co_return;
    }
    // A failed download keeps the offline copy: the words fall back only when there is none.
    if (!m_parsed)
        co_await showPlainWords(music, generation);
}

QCoro::Task<> LyricsViewController::showPlainWords(MusicPtr music, quint64 generation)
{
    QPointer<LyricsViewController> self(this);
    QList<LrcLine> lines{LrcLine{-1, {}, QString::fromUtf16(kNoTimedLyrics)}};
    const SongPtr score = music->scoreEntry;
    if (!score || score->id == 0) {
        setShownLines(lines);
        co_return;
    }
    QString words = co_await m_sources.offlineWords(score->id);
    if (!self || generation != m_generation)
        co_return;
    if (!words.isEmpty()) {
        // A blank row parts the notice from the words: "a\r\nb" ends as four rows, the notice, a
        // blank one, "a" and "b". Time -1 marks them as untimed.
        lines.append(LrcLine{});
        words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& piece : words.split(QLatin1Char('\n')))
            lines.append(LrcLine{-1, {}, piece});
    }
    setShownLines(lines);
}
