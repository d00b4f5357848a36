#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/service/request_result.h"
#include "app/songs/model/lyrics_task.h"
#include "app/viewer/shown_score_observer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <optional>

// The song-words editor on the score of the score screen: its words from the service, the
// book's scores still without words and those waiting for proof-reading, "下一首", the upload
// and the check. The field and "上传" wait until the current score's words have loaded.
class SongWordsEditController : public BaseController, public ShownScoreObserver
{
    Q_OBJECT
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(QString credit READ credit NOTIFY textChanged)
    Q_PROPERTY(bool proofMode READ proofMode NOTIFY proofModeChanged)
    Q_PROPERTY(bool showNext READ showNext NOTIFY proofModeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY busyChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
public:
    static constexpr int kVersion = 42;
    static constexpr double kDefaultFontSize = 18;

    struct Service
    {
        std::function<QCoro::Task<RequestResult<LyricsTask>>(qint64 scoreId)> fetchWords;
        std::function<QCoro::Task<RequestResult<QList<qint64>>>(QString path, qint64 bookId)> fetchTaskIds;
        std::function<QCoro::Task<RequestResult<bool>>(QString loginName)> isAuditor;
        std::function<QCoro::Task<RequestResult<QString>>(QString loginName, qint64 id, QString words)>
            upload;
        std::function<QCoro::Task<RequestResult<QString>>(QString loginName, qint64 id)> check;
        std::function<SongBookPtr(qint64 bookId)> findBook;
        std::function<QCoro::Task<SongPtr>(qint64 scoreId)> findScore;
        std::function<bool()> requireLogin;
        // Shows a score on the score screen.
        std::function<void(const SongPtr& score)> displayScore;
    };
    static Service defaultService();

    explicit SongWordsEditController(QObject* parent = nullptr);
    void setService(Service service) { m_service = std::move(service); }

    QString text() const { return m_text; }
    void setEditedText(const QString& text) { m_text = text; }
    QString header() const { return m_header; }
    QString credit() const { return m_credit; }
    bool proofMode() const { return m_proofMode; }
    bool showNext() const { return m_showNext; }
    void setShowNext(bool show);
    bool busy() const { return m_busy; }
    // False until the current score's words have loaded: the field and "上传" wait for them.
    bool ready() const { return m_ready; }
    double fontSize() const { return m_fontSize; }
    bool isPanelShown() const { return m_panelShown; }
    SongPtr currentScore() const { return m_score; }
    const QList<SongPtr>& toEdit() const { return m_toEdit; }
    const QList<SongPtr>& toCheck() const { return m_toCheck; }

    QCoro::Task<> showSongWords(SongPtr score, bool force = false);
    QCoro::Task<> nextWordsScore();
    QCoro::Task<> uploadWords();
    QCoro::Task<> markWordsChecked();
    QCoro::Task<> refreshWordsTasks();
    QCoro::Task<> reloadCurrentWords();
    void enlargeEditorFont();
    void resetEditorFont();
    void shrinkEditorFont();
    void toggleProofMode();
    void setPanelShown(bool shown);
    // While the editor is the shown word panel, it takes each shown score.
    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

Q_SIGNALS:
    void textChanged();
    void headerChanged();
    void proofModeChanged();
    void busyChanged();
    void fontSizeChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<QList<SongPtr>> loadTaskList(QString path, qint64 bookId, QString failure);
    void setHeader();
    void setBusy(bool busy);
    void setFontSize(double size);

    Service m_service;
    QString m_text;
    QString m_header;
    QString m_credit;
    QList<SongPtr> m_toEdit;
    QList<SongPtr> m_toCheck;
    bool m_proofMode = false;
    bool m_showNext = true;
    bool m_panelShown = false;
    bool m_busy = false;
    bool m_ready = false;
    double m_fontSize = kDefaultFontSize;
    SongPtr m_score;
    SongBookPtr m_book;
    std::optional<bool> m_wordsAuditor;
    quint64 m_wordsGeneration = 0;
    quint64 m_listGeneration = 0;
};
