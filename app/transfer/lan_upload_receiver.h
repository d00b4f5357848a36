#pragma once

#include "app/transfer/lan_http_connection.h"
#include "app/transfer/lan_multipart_parser.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

// Writes the file of one upload: every part with a "content-disposition" goes to a hidden part
// file beside the target (the last such part wins), renamed onto the target once the body is
// complete. On any failure the part file goes and an existing target stays as it was.
class LanUploadReceiver : public QObject, public LanBodySink
{
    Q_OBJECT
public:
    LanUploadReceiver(QString targetPath, const QByteArray& boundary, QObject* parent = nullptr);
    ~LanUploadReceiver() override;

    void bodyData(const char* data, qsizetype size) override;
    void bodyEnd() override;
    void bodyAborted() override;

    QString partPath() const { return m_partPath; }

Q_SIGNALS:
    // error is "" on success.
    void finished(const QString& error);
    void aborted();

private:
    void beginPart(const QByteArray& disposition);
    void fail(const QString& error);
    void discardPart();

    QString m_target;
    QString m_partPath;
    LanMultipartParser m_parser;
    std::unique_ptr<QFile> m_part;
    bool m_writing = false; // the current part is the file's content
    QString m_error;
    bool m_done = false;
};
