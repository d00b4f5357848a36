#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/service/request_result.h"
#include "app/songs/model/lyric_info.h"
#include "app/songs/model/parsed_lrc.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

#include "app/songs/play_controller.h"

// Where the tracked play position stands among the stamped lines.
struct CurrentTagSpan
{
    qint64 start = 0;
    QString tag;
    qint64 next = 0;
};

// The LRC editor of one song: its text with cursor and selection, the stamps, playing from
// the editor while the lit line follows, the upload and the auditors' check.
class LyricInfoController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString title READ title NOTIFY infoChanged)
    Q_PROPERTY(QString credit READ credit NOTIFY infoChanged)
    Q_PROPERTY(QString currentTagText READ currentTagText NOTIFY positionChanged)
    Q_PROPERTY(bool isAuditor READ isAuditor NOTIFY auditorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kNoNextTag = 9999999;

    // The service calls; tests replace them.
    struct Service
    {
        // nullopt data: a reply of the wrong shape.
        std::function<QCoro::Task<RequestResult<std::optional<LyricInfo>>>(qint64 musicId)> fetchInfo;
        std::function<QCoro::Task<RequestResult<bool>>(QString loginName)> isAuditor;
        std::function<QCoro::Task<RequestResult<QString>>(QString loginName, qint64 id, QString text)> upload;
        std::function<QCoro::Task<RequestResult<QString>>(QString loginName, qint64 id)> check;
        // Answers whether a user is logged in (else the account panel opens).
        std::function<bool()> requireLogin;
    };
    static Service defaultService();

    explicit LyricInfoController(PlayController* player, QObject* parent = nullptr);
    void setService(Service service) { m_service = std::move(service); }

    QString text() const { return m_text; }
    int cursor() const { return m_cursor; }
    // The selection the field shows: [selectionStart, cursor).
    int selectionStart() const { return m_selectionStart; }
    // The field reports what the user typed and where the cursor went.
    void setEditedText(const QString& text, int cursor);
    void setCursor(int cursor);

    QString title() const { return m_title; }
    QString credit() const { return m_credit; }
    QString currentTagText() const { return m_currentTagText; }
    bool isAuditor() const { return m_auditor; }
    bool busy() const { return m_busy; }
    qint64 musicId() const { return m_musicId; }
    SongPtr score() const { return m_score; }
    const CurrentTagSpan& span() const { return m_span; }
    const std::optional<ParsedLrc>& trackedLyrics() const { return m_tracked; }
    PlayController* player() const { return m_player; }

    QCoro::Task<> loadLyricInfo(qint64 musicId, SongPtr score);
    QCoro::Task<> reloadLyricInfo();
    void addTimeTag();
    void removeTimeTag();
    void playNextTag();
    QCoro::Task<> togglePlayFromEditor();
    void seekFromSlider(double fraction);
    QCoro::Task<> uploadLrc();
    QCoro::Task<> markLrcChecked();
    QCoro::Task<> refreshAuditorFlag();
    // A position of the player (from its ValueEvent); public for tests.
    void trackPosition(qint64 positionMs);

Q_SIGNALS:
    void textChanged();
    void selectionChanged();
    void infoChanged();
    void positionChanged();
    void auditorChanged();
    void busyChanged();
    // The field takes the keyboard focus.
    void focusRequested();

protected:
    void onStart() override;

private:
    void setText(const QString& text, int cursor);
    void setBusy(bool busy);

    QPointer<PlayController> m_player;
    Service m_service;
    QString m_text;
    int m_cursor = -1;
    int m_selectionStart = -1;
    QString m_title;
    QString m_credit;
    QString m_currentTagText;
    std::optional<ParsedLrc> m_tracked;
    CurrentTagSpan m_span;
    bool m_auditor = false;
    SongPtr m_score;
    qint64 m_musicId = 0;
    std::optional<LyricInfo> m_info;
    bool m_busy = false;
    bool m_hasPosition = false;
    quint64 m_loadGeneration = 0;
};
