/*
 * Drives the lyrics editor: it holds the text, cursor and selection, stamps and removes time tags,
 * follows playback and sends the result to the service. loadLyricInfo sets the song that the other
 * actions work on. togglePlayFromEditor parses the text into m_tracked, and position events from
 * the bus then move m_span, from which the selection and playNextTag take their line. Coroutines
 * that touch members after a wait test a QPointer first, since the controller may be gone.
 */
#include "app/songs/lyric_info_controller.h"

#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/service/account_controller.h"
#include "app/service/lyric_api.h"
#include "app/songs/lrc_editing.h"
#include "app/songs/lrc_parser.h"
#include "app/songs/model/value_event.h"
#include "app/songs/play_controller.h"

#include <QScopeGuard>

LyricInfoController::Service LyricInfoController::defaultService()
{
    return Service{
        [](qint64 id) { return fetchLyricInfo(id); },
        [](QString loginName) { return isLrcAuditor(std::move(loginName)); },
        [](QString loginName, qint64 id, QString text) {
            return submitLrc(std::move(loginName), id, std::move(text));
        },
        [](QString loginName, qint64 id) { return checkLrc(std::move(loginName), id); },
        []() { return ::requireLogin(false); },
    };
}

LyricInfoController::LyricInfoController(PlayController* player, QObject* parent)
    : BaseController(parent), m_player(player), m_service(defaultService())
{
}

void LyricInfoController::onStart()
{
    BaseController::onStart();
    refreshAuditorFlag();
    // Events count in microseconds, the rest of this class in milliseconds.
    EventBus::instance().subscribe<ValueEvent>(this, [this](const ValueEvent& event) {
        if (event.name == ValueEventName::audioPlayPosition)
            trackPosition(event.micros() / 1000);
    });
}

void LyricInfoController::setText(const QString& text, int cursor)
{
    m_text = text;
    m_cursor = cursor;
    m_selectionStart = cursor;
    Q_EMIT textChanged();
    Q_EMIT selectionChanged();
}

void LyricInfoController::setEditedText(const QString& text, int cursor)
{
    // Emits nothing, unlike setText, so text that came from the field is not sent back to it.
    m_text = text;
    m_cursor = m_selectionStart = cursor;
}

void LyricInfoController::setCursor(int cursor)
{
    m_cursor = m_selectionStart = cursor;
}

void LyricInfoController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<> LyricInfoController::loadLyricInfo(qint64 musicId, SongPtr score)
{
    QPointer<LyricInfoController> self(this);
    // A slower earlier load must not replace the song picked after it.
    const quint64 generation = ++m_loadGeneration;
    const auto result = co_await m_service.fetchInfo(musicId);
    if (!self || generation != m_loadGeneration)
        co_return;
    // m_musicId, m_score and m_info change only after a good reply, so a failed load leaves the
    // previous song complete.
    if (!result.success()) {
        showToast(QStringLiteral("获取lrc信息失败:") + requestResultErrorText(result));
        co_return;
    }
    // A reply of the wrong shape ends the load without a change or a message.
    if (!result.data())
        co_return;
    const LyricInfo info = *result.data();
    m_musicId = musicId;
    m_score = score;
    m_info = info;
    QString content = info.content;
    // LrcEditing splits at LF alone, so a kept CR would sit at the end of the line and count in
    // the offsets.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(content, -1);
    m_title = (score ? score->name : QString()) + QLatin1Char(' ') +
              (info.musicType != 0 ? QStringLiteral("伴奏") : QString());
    m_credit.clear();
    if (!info.editor.isEmpty())
        m_credit = QStringLiteral("编辑：") + info.editor;
    // With both names the credit reads "编辑：A  校对：B"; with one, no gap is left.
    if (!info.auditor.isEmpty())
        m_credit = (m_credit.isEmpty() ? QString() : m_credit + QStringLiteral("  ")) +
                   QStringLiteral("校对：") + info.auditor;
    Q_EMIT infoChanged();
}

QCoro::Task<> LyricInfoController::reloadLyricInfo()
{
    if (m_score && m_info)
        co_await loadLyricInfo(m_musicId, m_score);
}

void LyricInfoController::trackPosition(qint64 positionMs)
{
    m_hasPosition = true;
    m_currentTagText = LrcEditing::tagText(positionMs);
    Q_EMIT positionChanged();
    if (!m_tracked || m_tracked->lines.isEmpty())
        return;
    const int index = findCurrentLineIndex(*m_tracked, positionMs);
    if (index < 0) {
        // Lets playNextTag jump to the first line while none is current yet.
        m_span.next = m_tracked->lines.first().time;
        return;
    }
    // With lines at 1000 and 5000 and no offset, the event at 1200 selects the first line and
    // later ones up to 4999 return here, so the user's cursor is not pulled back at every event.
    if (positionMs >= m_span.start && positionMs < m_span.next)
        return;
    const LrcLine& line = m_tracked->lines.at(index);
    m_span.start = line.time;
    m_span.tag = line.tag;
    m_span.next = index + 1 < m_tracked->lines.size() ? m_tracked->lines.at(index + 1).time : kNoNextTag;
    // The text may have changed since playing started: with no line holding the tag, nothing
    // is selected.
    if (const auto lineSpan = LrcEditing::lineSpanOf(m_text, m_span.tag)) {
        // The cursor goes to the line's end, before its LF, so addTimeTag and removeTimeTag act on
        // this line.
        m_selectionStart = lineSpan->first;
        m_cursor = lineSpan->second;
        Q_EMIT selectionChanged();
        Q_EMIT focusRequested();
    }
}

void LyricInfoController::addTimeTag()
{
    // Before the first position there is no time to stamp, even while the player starts.
    if (!m_player || !m_player->isPlayerPlaying() || !m_hasPosition) {
        showToast(QStringLiteral("请先播放"));
        return;
    }
    // The stamp is the time of the last position event. addTag moves the cursor on, so repeated
    // calls stamp successive lines until playback selects another.
    const auto edit = LrcEditing::addTag(m_text, m_cursor, m_currentTagText);
    setText(edit.text, edit.cursor);
    Q_EMIT focusRequested();
}

void LyricInfoController::removeTimeTag()
{
    // A line without a stamp keeps its text and cursor, but the field is still asked to take the
    // focus.
    if (const auto edit = LrcEditing::removeTag(m_text, m_cursor))
        setText(edit->text, edit->cursor);
    Q_EMIT focusRequested();
}

void LyricInfoController::playNextTag()
{
    if (!m_player || !m_player->isPlayerPlaying()) {
        showToast(QStringLiteral("请先播放"));
        return;
    }
    m_player->seekIfPlaying(m_span.next);
}

QCoro::Task<> LyricInfoController::togglePlayFromEditor()
{
    if (m_musicId == 0) {
        showToast(QStringLiteral("未选择要编辑的歌曲"));
        co_return;
    }
    if (!m_player)
        co_return;
    // The icon decides: unless it offers play, the call pauses and leaves m_tracked as it was.
    if (m_player->playPauseIcon() != PlayController::kIconPlay) {
        m_player->pausePlayback();
        co_return;
    }
    Music music;
    music.musicId = m_musicId;
    if (m_score) {
        music.imageId = m_score->id;
        music.bookId = m_score->bookId;
        music.name = m_score->name;
        music.scoreEntry = m_score;
    }
    music.type = Music::kTypeSong;
    // Both are set before the wait, because positions can arrive while playSong is running. The
    // fresh span keeps the previous run's range from suppressing the first selection. Edits made
    // during play do not change the tracked times until the next start.
    m_tracked = parseLrc(m_text);
    m_span = CurrentTagSpan();
    co_await m_player->playSong(makeMusicItem(music), PlaySource::lrcEdit);
}

void LyricInfoController::seekFromSlider(double fraction)
{
    if (m_player)
        m_player->seekToFraction(fraction);
}

QCoro::Task<> LyricInfoController::uploadLrc()
{
    if (!m_service.requireLogin())
        co_return;
    if (m_musicId == 0) {
        showToast(QStringLiteral("未选择要编辑的歌曲"));
        co_return;
    }
    if (m_text.isEmpty()) {
        showToast(QStringLiteral("请输入歌词"));
        co_return;
    }
    QPointer<LyricInfoController> self(this);
    setBusy(true);
    const auto result = co_await m_service.upload(PrefKeys::LoginName.get(), m_musicId, m_text);
    if (!self)
        co_return;
    // Cleared before the result is examined, so a failure also ends the busy state.
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    // Replaces the text with the service's copy and sets the cursor to -1; without a score there
    // is no reload.
    co_await reloadLyricInfo();
}

QCoro::Task<> LyricInfoController::markLrcChecked()
{
    if (!m_info || !m_service.requireLogin())
        co_return;
    QPointer<LyricInfoController> self(this);
    setBusy(true);
    // Sends the id, not m_text: text that is not uploaded yet is no part of the check.
    const auto result = co_await m_service.check(PrefKeys::LoginName.get(), m_info->musicId);
    if (!self)
        co_return;
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    co_await reloadLyricInfo();
}

QCoro::Task<> LyricInfoController::refreshAuditorFlag()
{
    QPointer<LyricInfoController> self(this);
    const auto result = co_await m_service.isAuditor(PrefKeys::LoginName.get());
    // A failed request keeps the last known flag.
    if (!self || !result.success())
        co_return;
    if (m_auditor != result.data()) {
        m_auditor = result.data();
        Q_EMIT auditorChanged();
    }
}
