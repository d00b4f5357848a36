#pragma once

#include "app/transfer/score_upload_controller.h"
#include "app/transfer/ui/upload_page_parts.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class UploadRowList;
template <typename Record> class RecordListModel;
class QPushButton;
class QVBoxLayout;

// The main page "歌谱上传": the book chooser, the user's uploads of that book with search and
// filter, the image of the selected one, and the upload, lyrics and category buttons.
class UploadScoresPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = UploadPageParts::kBarHeight;

    UploadScoresPanel(ScoreUploadController* controller, std::function<void()> openSideMenu,
                      QWidget* parent = nullptr);

    ScoreUploadController* controller() const { return m_controller; }
    UploadRowList* list() const { return m_list; }

private:
    void showBooks();
    void showList();
    void showSelection();
    void entryTapped(int row);
    QWidget* buildRow(const SongPtr& entry);

    QPointer<ScoreUploadController> m_controller;
    QComboBox* m_books = nullptr;
    QLineEdit* m_search = nullptr;
    RecordListModel<SongPtr>* m_entries = nullptr;
    UploadRowList* m_list = nullptr;
    QLabel* m_status = nullptr;
};
