#pragma once

#include <QObject>
#include <QString>

// The text of one input of a form, held by the controller so that logic can read and clear it
// and the view follows; the view writes every edit back.
class TextField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};
