#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QTextBrowser;
class ScoreDescriptionController;

// The description page: a bar with the back button and the score's title, and the description
// rendered as HTML in a scrolling body with a padding of 12. Follows both texts as they change.
class ScoreDescriptionView : public QWidget
{
    Q_OBJECT
public:
    ScoreDescriptionView(ScoreDescriptionController* controller, std::function<void()> onClose,
                         QWidget* parent = nullptr);

    QString titleText() const;
    QString bodyPlainText() const;

private:
    void refresh();

    QPointer<ScoreDescriptionController> m_controller;
    QLabel* m_title = nullptr;
    QTextBrowser* m_body = nullptr;
};
