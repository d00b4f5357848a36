/*
 * Turns the score on screen into one text, m_words, and signals when it changes. Loading does
 * nothing while the words panel is marked hidden. A score with an id gets its offline copy first
 * and then the downloaded text, which is also stored; a score with id 0 is read from a text file.
 * A generation number makes an older load stop once a newer one has begun. Alignment and font size
 * live in the preferences and share one signal, styleChanged.
 */
#include "app/songs/song_words_view_controller.h"

#include "app/core/event_bus.h"
#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/library/offline_texts.h"
#include "app/service/lyric_api.h"
#include "app/songs/model/panel_event.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

SongWordsViewController::Sources SongWordsViewController::defaultSources()
{
    return Sources{
        [](qint64 id) { return readSongWordsOffline(id); },
        [](qint64 id) { return fetchDownloadText(id); },
        [](qint64 id, QString words) { return saveSongWords(id, std::move(words)); },
        [](const QString& path) { return readFileText(path); },
    };
}

SongWordsViewController::SongWordsViewController(QObject* parent)
    : BaseController(parent), m_sources(defaultSources())
{
}

void SongWordsViewController::onStart()
{
    BaseController::onStart();
    EventBus::instance().subscribe<PanelEvent>(this, [this](const PanelEvent& event) {
        if (event.kind == PanelKind::words)
            m_shown = event.shown;
    });
    setWordsAlign(int(PrefKeys::WordsAlign.get()));
    m_fontSize = PrefKeys::WordsFontSize.get();
    Q_EMIT styleChanged();
}

Qt::Alignment SongWordsViewController::textAlignment() const
{
    switch (m_align) {
    case 0:
        return Qt::AlignLeft;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

QString SongWordsViewController::wordsFilePath(const Song& score)
{
    // Addendum 12 with the tag "b" and the title "Joy" gives "f12bJoy.txt"; without the addendum
    // flag the name starts at the number.
    const QString name = (score.isAddendum ? QStringLiteral("f") : QString()) + QString::number(score.no) +
                         score.multiTag + score.name + QStringLiteral(".txt");
    // Book names and titles come from outside: each becomes one safe component under the root.
    return joinPath(dataRootPath(), safeNameComponent(score.bookName.value_or(QString())),
                    safeNameComponent(name));
}

void SongWordsViewController::setWords(const QString& words)
{
    if (m_words == words)
        return;
    m_words = words;
    Q_EMIT wordsChanged();
}

QCoro::Task<> SongWordsViewController::loadSongWords(SongPtr score)
{
    // A score offered while the panel is hidden is not remembered, so it can still load later.
    // m_loadedOnce tells "nothing loaded yet" from "a null score was loaded", since m_lastScore is
    // null in both cases.
    if (!m_shown || (m_loadedOnce && score == m_lastScore))
        co_return;
    m_loadedOnce = true;
    m_lastScore = score;
    // After each co_await the controller may be gone or a newer score may have taken over, so self
    // and generation are tested before any member is used.
    const quint64 generation = ++m_generation;
    QPointer<SongWordsViewController> self(this);
    if (!score) {
        setWords(QString());
        co_return;
    }
    QString result;
    if (score->id != 0) {
        const qint64 id = score->id;
        result = co_await m_sources.offlineWords(id);
        if (!self || generation != m_generation)
            co_return;
        // Replaces the previous score's words before the slower download; an empty offline copy
        // clears them. The kNoWords notice waits until the download has been tried.
        setWords(result);
        const auto downloaded = co_await m_sources.download(id);
        if (!self || generation != m_generation)
            co_return;
        if (downloaded.success()) {
            result = downloaded.data();
            co_await m_sources.store(id, result);
            if (!self || generation != m_generation)
                co_return;
        } else {
            // A failed download leaves the offline text in result, so that text stays on show.
            logMessage(QStringLiteral("getSongWords ") + requestResultErrorText(downloaded));
        }
    } else {
        const QString path = wordsFilePath(*score);
        result = path.isEmpty() ? QString() : m_sources.readFile(path);
    }
    setWords(result.isEmpty() ? QString::fromUtf16(kNoWords) : result);
}

void SongWordsViewController::setWordsAlign(int align)
{
    m_align = align;
    PrefKeys::WordsAlign.set(align);
    Q_EMIT styleChanged();
}

void SongWordsViewController::enlargeWordsFont()
{
    // The limit is tested before the step: from 16, 52 steps of 2 reach 120, and the next call
    // changes nothing.
    if (m_fontSize >= kMaxFontSize)
        return;
    m_fontSize += 2;
    PrefKeys::WordsFontSize.set(m_fontSize);
    Q_EMIT styleChanged();
}

void SongWordsViewController::shrinkWordsFont()
{
    if (m_fontSize <= kMinFontSize)
        return;
    m_fontSize -= 2;
    PrefKeys::WordsFontSize.set(m_fontSize);
    Q_EMIT styleChanged();
}

void SongWordsViewController::copyWords()
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_words);
    showToast(QStringLiteral("歌词已复制"));
}
