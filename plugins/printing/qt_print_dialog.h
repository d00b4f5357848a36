#pragma once

#include "app/platform/plugin_registrar.h"
#include "app/platform/print_dialog.h"

#include <QPointer>

class QWidget;

// Qt's print dialog. Printing to a PDF file writes the document's own bytes; a printer gets
// the same page drawn.
class QtPrintDialog : public PrintDialog
{
    Q_OBJECT
public:
    explicit QtPrintDialog(QWidget* window, QObject* parent = nullptr);
    void print(const QString& jobName, const QPageLayout& proposed, const PrintableDocument& document,
               std::function<void()> done) override;

private:
    QPointer<QWidget> m_window;
};

void registerPrintingPlugin(PluginRegistrar& registrar, QWidget* window);
