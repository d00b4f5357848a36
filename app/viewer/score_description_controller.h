#pragma once

#include "app/core/base_controller.h"

#include <QString>

// The description panel's texts: the score's title and its description (HTML).
class ScoreDescriptionController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString content READ content NOTIFY textsChanged)
public:
    explicit ScoreDescriptionController(QObject* parent = nullptr) : BaseController(parent) {}

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    void setTexts(const QString& title, const QString& content)
    {
        if (title == m_title && content == m_content)
            return;
        m_title = title;
        m_content = content;
        Q_EMIT textsChanged();
    }

Q_SIGNALS:
    void textsChanged();

private:
    QString m_title;
    QString m_content;
};
