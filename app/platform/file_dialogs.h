#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

// File and folder choosers. Each answers "" (or an empty list) when the user cancels.
class FileDialogs : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<QString> pickFolder(QString title, QString startFolder) = 0;
    virtual QCoro::Task<QString> pickFile(QString title, QString startFolder, QStringList nameFilters) = 0;
    virtual QCoro::Task<QStringList> pickFiles(QString title, QString startFolder,
                                               QStringList nameFilters) = 0;
    virtual QCoro::Task<QString> saveFile(QString title, QString suggestedPath, QStringList nameFilters) = 0;
};
