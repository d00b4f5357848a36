#pragma once

#include "app/core/selectable_item.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/transfer/score_upload_sheets.h"
#include "app/transfer/uploading_controller.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class SongNotifier;

// The state of the score-upload page: the books open for upload, the user's uploads of the
// selected book with their search and filter, the selection, and the uploads in flight.
class ScoreUploadController : public UploadingController
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static constexpr int kListWidth = 300;
    static const QString kNotice;

    explicit ScoreUploadController(QObject* parent = nullptr);
    ~ScoreUploadController() override;

    const QList<SongBookPtr>& books() const { return m_books; }
    SongBookPtr selectedBook() const { return m_selectedBook; }
    const QList<SongPtr>& allEntries() const { return m_allEntries; }
    const QList<SongPtr>& shownEntries() const { return m_shownEntries; }
    SongPtr selectedEntry() const { return m_selected; }
    QString searchText() const { return m_searchText; }
    int filterMode() const { return m_filterMode; }
    QString statusText() const { return m_statusText; }
    bool loading() const { return m_loading; }
    SongNotifier* notifier() const { return m_notifier; }
    // The row flag of an entry, made when it is first shown.
    SelectableItem* itemOf(const SongPtr& entry);

    QCoro::Task<> reloadMyScoreUploads();
    QCoro::Task<> loadUploadBooks();
    QCoro::Task<> loadMyUploadedScores(qint64 bookId);
    QCoro::Task<> chooseBook(SongBookPtr book);
    void applyUploadFilter(const QString& text);
    void setFilterMode(int mode);
    void selectUploadedScore(const SongPtr& entry);
    void setImageSize(const QSize& size);

    // The upload flow: pick, particulars, re-encoding, sending.
    QCoro::Task<> pickScoreFilesForUpload(SongPtr replaced = {});
    void showScoreInfoSheet(bool newUpload, ScoreInfoRequest request);
    // The sheet's "确定": an error text keeps the sheet open; nothing means it closes.
    std::optional<QString> confirmScoreInfo(const ScoreInfoRequest& request, const ScoreInfoFields& fields,
                                            bool numberRowShown);
    QCoro::Task<> prepareScoreImageForUpload(QString uploadHost, QString pickedFile, Song entry);
    QCoro::Task<bool> sendScoreImage(QString uploadHost, QString file, Song entry, bool closeSheet);
    // The compare sheet closed: its re-encoded file goes.
    void compareSheetClosed(const CompareRequest& request);

    // Row actions.
    void deleteUploadedScore(const SongPtr& entry);
    void editScoreInfo(const SongPtr& entry);
    QCoro::Task<bool> saveScoreRecordEdit(Song edited);
    QCoro::Task<> editBookCategories();

    // A row's song or accompaniment changed.
    void entryChanged(const SongPtr& entry);

Q_SIGNALS:
    void booksChanged();
    void selectedBookChanged();
    void shownEntriesChanged();
    void selectionChanged();
    void statusTextChanged();
    void filterModeChanged();
    void loadingChanged();
    void entryUpdated(const SongPtr& entry);
    // A deleted upload left the shown entries; the others stay as they were.
    void shownEntryRemoved(const SongPtr& entry);

protected:
    void onStart() override;

private:
    QList<SongBookPtr> m_books;
    SongBookPtr m_selectedBook;
    QList<SongPtr> m_allEntries;
    QList<SongPtr> m_shownEntries;
    SongPtr m_selected;
    QString m_searchText;
    QString m_statusText;
    int m_filterMode = 0;
    bool m_loading = false;
    quint64 m_loadGeneration = 0;
    SongNotifier* m_notifier = nullptr;
    QHash<Song*, SelectableItem*> m_items;
};
