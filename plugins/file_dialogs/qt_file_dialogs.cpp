#include "plugins/file_dialogs/qt_file_dialogs.h"

#include "app/platform/plugin_registrar.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {
QCoro::Task<QStringList> runDialog(QFileDialog* dialog)
{
    QPointer<QFileDialog> guard(dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QFileDialog::finished);
    QStringList files;
    if (guard && result == QDialog::Accepted)
        files = guard->selectedFiles();
    if (guard)
        guard->deleteLater();
    co_return files;
}
} // namespace

QCoro::Task<QString> QtFileDialogs::pickFolder(QString title, QString startFolder)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    const QStringList files = co_await runDialog(dialog);
    co_return files.isEmpty() ? QString() : files.constFirst();
}

QCoro::Task<QString> QtFileDialogs::pickFile(QString title, QString startFolder, QStringList nameFilters)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    const QStringList files = co_await runDialog(dialog);
    co_return files.isEmpty() ? QString() : files.constFirst();
}

QCoro::Task<QStringList> QtFileDialogs::pickFiles(QString title, QString startFolder, QStringList nameFilters)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    co_return co_await runDialog(dialog);
}

QCoro::Task<QString> QtFileDialogs::saveFile(QString title, QString suggestedPath, QStringList nameFilters)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, suggestedPath);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    const QStringList files = co_await runDialog(dialog);
    co_return files.isEmpty() ? QString() : files.constFirst();
}

void registerFileDialogsPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<FileDialogs>(new QtFileDialogs(owner));
}
