/*
 * Streams a multipart body into a temporary file and moves it onto the target only after the whole
 * body has parsed. Chunks enter the parser, whose callbacks open or rewind the file and write to
 * it. The first error is kept and stops further writing, yet the outcome is reported only when the
 * body ends. The first end or abort settles the receiver, and a later one does nothing.
 */
#include "app/transfer/lan_upload_receiver.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <system_error>

LanUploadReceiver::LanUploadReceiver(QString targetPath, const QByteArray& boundary, QObject* parent)
    : QObject(parent), m_target(std::move(targetPath)),
      m_parser(boundary,
               LanMultipartParser::Handlers{[this](const QByteArray& disposition) { beginPart(disposition); },
                                            [this](const char* data, qsizetype size) {
                                                if (!m_writing || !m_error.isEmpty())
                                                    return;
                                                if (m_part->write(data, size) != size)
                                                    fail(m_part->errorString());
                                            },
                                            [this]() { m_writing = false; }})
{
    const QFileInfo target(m_target);
    // The part file shares the target's folder so that the rename stays within one file system.
    // For b/1.png the path is b/.1.png. followed by twelve random hex digits and .part, which
    // keeps two uploads to one target apart.
    m_partPath = target.path() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                 QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
}

LanUploadReceiver::~LanUploadReceiver()
{
    // Without an end or abort before destruction, the half-written file is still removed here.
    if (!m_done)
        discardPart();
}

void LanUploadReceiver::beginPart(const QByteArray& disposition)
{
    m_writing = false;
    if (disposition.isEmpty() || !m_error.isEmpty())
        return;
    // The file is opened at the first part with a disposition; a later one empties and rewinds it,
    // so only the last part's bytes remain.
    if (!m_part) {
        if (!QDir().mkpath(QFileInfo(m_target).path())) {
            fail(QStringLiteral("无法创建文件夹 ") + QFileInfo(m_target).path());
            return;
        }
        m_part = std::make_unique<QFile>(m_partPath);
        if (!m_part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(m_part->errorString());
            m_part.reset();
            return;
        }
    } else if (!m_part->resize(0) || !m_part->seek(0)) {
        fail(m_part->errorString());
        return;
    }
    m_writing = true;
}

void LanUploadReceiver::bodyData(const char* data, qsizetype size)
{
    if (!m_error.isEmpty())
        return; // the rest drains; the answer is 417
    // A failed write inside feed has already recorded its error, and fail keeps the first, so this
    // message cannot replace it.
    if (!m_parser.feed(data, size))
        fail(QStringLiteral("multipart body is malformed"));
}

void LanUploadReceiver::bodyEnd()
{
    if (m_done)
        return;
    if (m_error.isEmpty() && !m_parser.isComplete())
        fail(QStringLiteral("multipart body ends before its closing delimiter"));
    // A body without a file part brought nothing to save: that is no success.
    if (m_error.isEmpty() && !m_part)
        fail(QStringLiteral("multipart body has no part with a content-disposition"));
    if (m_error.isEmpty() && m_part) {
        // Flushing before the close brings out a late write error, such as a full disk, while it
        // can still prevent the rename.
        if (!m_part->flush())
            fail(m_part->errorString());
        m_part->close();
        if (m_error.isEmpty()) {
            std::error_code code;
            // rename(2) replaces the target in one step, so no moment exists without either copy.
            std::filesystem::rename(std::filesystem::path(m_partPath.toStdU16String()),
                                    std::filesystem::path(m_target.toStdU16String()), code);
            if (code)
                fail(QString::fromStdString(code.message()));
        }
    }
    // Set before finished is emitted, so an abort raised from a slot finds the receiver settled.
    m_done = true;
    if (!m_error.isEmpty())
        discardPart();
    Q_EMIT finished(m_error);
}

void LanUploadReceiver::bodyAborted()
{
    if (m_done)
        return;
    m_done = true;
    discardPart();
    Q_EMIT aborted();
}

void LanUploadReceiver::fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error.isEmpty() ? QStringLiteral("write failed") : error;
    m_writing = false;
}

void LanUploadReceiver::discardPart()
{
    if (m_part) {
        m_part->close();
        m_part.reset();
    }
    QFile::remove(m_partPath);
}
