#pragma once

#include "app/core/base_controller.h"
#include "app/viewer/shown_score_observer.h"

#include <QString>

// The description panel's texts: the score's title and its description (HTML). While the panel
// is the active side panel it follows each shown score that has a description.
class ScoreDescriptionController : public BaseController, public ShownScoreObserver
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString content READ content NOTIFY textsChanged)
public:
    explicit ScoreDescriptionController(QObject* parent = nullptr) : BaseController(parent) {}

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    void setTexts(const QString& title, const QString& content);

    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

Q_SIGNALS:
    void textsChanged();

protected:
    void onStart() override;

private:
    QString m_title;
    QString m_content;
};
