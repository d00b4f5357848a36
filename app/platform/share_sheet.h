#pragma once

#include <QObject>
#include <QString>

// The system's share sheet: hands a file with a title, or a text, to whatever the user picks.
// The desktop offers none, so no plugin provides it there and the app's share calls answer false.
class ShareSheet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool shareFile(const QString& title, const QString& path) = 0;
    virtual bool shareText(const QString& text) = 0;
};
