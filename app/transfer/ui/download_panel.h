#pragma once

#include "app/transfer/download_controller.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class DownloadBookModel;
class LabelButton;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordListView;

// The side panel "下载": the books the service offers with a check option per kind, the search
// field, the progress box while the worker runs, and the start/stop button.
class DownloadPanel : public QWidget
{
    Q_OBJECT
public:
    DownloadPanel(DownloadController* controller, std::function<void()> onClose, QWidget* parent = nullptr);

    // One check option of a book's row, where it is painted; a tap on its box flips it.
    struct ChoiceOption
    {
        DownloadController::Choice choice;
        QString text;
        bool checked = false;
        QRect box;      // relative to the row's top left
        QRect textRect; // likewise
    };

    DownloadController* controller() const;
    RecordListView* list() const { return m_rows; }
    int rowCount() const;
    // The options of a shown book's row, in their order.
    QList<ChoiceOption> choiceOptions(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void bookTapped(int row, const QPoint& posInRow);
    void showRunState();
    void showStatus();

    QPointer<DownloadController> m_controller;
    QPushButton* m_selectAll = nullptr;
    QLineEdit* m_search = nullptr;
    DownloadBookModel* m_books = nullptr;
    RecordListView* m_rows = nullptr;
    QFrame* m_progressBox = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_progress = nullptr;
    LabelButton* m_startStop = nullptr;
};
