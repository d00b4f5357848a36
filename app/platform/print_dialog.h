#pragma once

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;

// A document the print dialog can hand on: as PDF bytes (printing to a file) or drawn page by
// page on a printer. The page drawer paints into a page of the given size in points.
struct PrintableDocument
{
    std::function<QByteArray()> pdfBytes;
    std::function<void(QPainter& painter, const QSizeF& pagePoints)> drawPage;
};

// The system's print dialog.
class PrintDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Shows the dialog and calls done when it is closed, whether it printed or not.
    virtual void print(const QString& jobName, const QPageLayout& proposed, const PrintableDocument& document,
                       std::function<void()> done) = 0;
};
