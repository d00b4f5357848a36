#pragma once

#include "app/platform/file_dialogs.h"

// Qt's own file dialogs, opened window-modal and awaited, so the loop keeps running.
class QtFileDialogs : public FileDialogs
{
    Q_OBJECT
public:
    using FileDialogs::FileDialogs;
    QCoro::Task<QString> pickFolder(QString title, QString startFolder) override;
    QCoro::Task<QString> pickFile(QString title, QString startFolder, QStringList nameFilters) override;
    QCoro::Task<QStringList> pickFiles(QString title, QString startFolder, QStringList nameFilters) override;
    QCoro::Task<QString> saveFile(QString title, QString suggestedPath, QStringList nameFilters) override;
};

void registerFileDialogsPlugin(class PluginRegistrar& registrar, QObject* owner);
