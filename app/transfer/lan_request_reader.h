#pragma once

#include <QByteArray>
#include <QHash>
#include <functional>

struct LanHttpRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    qint64 contentLength = 0;
    bool chunked = false;
    bool expectContinue = false;

    bool hasHeader(const QByteArray& lowerName) const { return headers.contains(lowerName); }
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    // The target without its query.
    QByteArray urlPath() const;
};

// Reads one HTTP/1.1 request from a connection's bytes in pieces of any size: the head, then
// the body by Content-Length or chunked. The same bytes give the same request, body and
// verdict however they are cut, so a slow or split peer is read as a fast one.
class LanRequestReader
{
public:
    enum class Step
    {
        needMore,
        ready,
        failed
    };
    using Deliver = std::function<void(const char* data, qsizetype size)>;

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxHeaders = 100;
    static constexpr qsizetype kMaxChunkLineBytes = 4096;

    void append(const QByteArray& bytes) { m_buffer += bytes; }
    // Bytes past the request (or after a failure) are not read.
    void discard() { m_buffer.clear(); }

    // Ready once the head is whole and valid; failed with the status to answer.
    Step readHead();
    // Hands what has arrived of the body to deliver; ready at its end, failed on a broken chunk.
    Step readBody(const Deliver& deliver);

    const LanHttpRequest& request() const { return m_request; }
    int failureStatus() const { return m_failure; }

private:
    Step fail(int status);

    QByteArray m_buffer;
    LanHttpRequest m_request;
    qint64 m_remaining = 0; // body bytes left (length) or of the current chunk
    int m_chunkState = 0;   // 0 size line, 1 data, 2 CR LF after data, 3 trailer
    bool m_headDone = false;
    bool m_bodyDone = false;
    int m_failure = 0;
};
