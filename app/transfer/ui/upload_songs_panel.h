#pragma once

#include "app/transfer/ui/upload_page_parts.h"
#include "app/transfer/upload_songs_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class UploadRowList;
template <typename Record> class RecordListModel;
class QPushButton;
class QStackedWidget;

// The main page "歌曲上传": the tab "上传" (search a score, upload its song or accompaniment)
// and the tab "我的上传" (the user's uploads with play, re-upload, singer, lyrics, delete),
// beside the score of the selection.
class UploadSongsPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = UploadPageParts::kBarHeight;
    static constexpr int kColumnWidth = 300;

    UploadSongsPanel(UploadSongsController* controller, std::function<void()> openSideMenu,
                     QWidget* parent = nullptr);

    UploadSongsController* controller() const { return m_controller; }
    UploadRowList* resultList() const { return m_results; }
    UploadRowList* uploadList() const { return m_uploads; }

private:
    QWidget* buildUploadTab();
    QWidget* buildMineTab();
    void showResults();
    void showUploads();
    void showResultSelection();
    void showUploadSelection();
    QWidget* buildUploadRow(const MusicPtr& upload);
    void showTab();

    QPointer<UploadSongsController> m_controller;
    QList<QPushButton*> m_tabs;
    QStackedWidget* m_stack = nullptr;
    RecordListModel<SongPtr>* m_resultRows = nullptr;
    RecordListModel<MusicPtr>* m_uploadRows = nullptr;
    UploadRowList* m_results = nullptr;
    UploadRowList* m_uploads = nullptr;
    QListWidget* m_suggestions = nullptr;
    QLineEdit* m_bookField = nullptr;
    QLineEdit* m_uploadFilter = nullptr;
};
