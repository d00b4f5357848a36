/*
 * Parses a request incrementally from one buffer. The caller appends bytes, calls readHead until
 * it is ready, then readBody until it is ready; each call takes what it can use and leaves the
 * rest in the buffer. Failure is sticky: once a status is set, both methods keep returning failed.
 */
#include "app/transfer/lan_request_reader.h"

#include <QList>

QByteArray LanHttpRequest::urlPath() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

LanRequestReader::Step LanRequestReader::fail(int status)
{
    m_failure = status;
    m_buffer.clear();
    return Step::failed;
}

LanRequestReader::Step LanRequestReader::readHead()
{
    if (m_failure)
        return Step::failed;
    if (m_headDone)
        return Step::ready;
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // Up to three bytes of the blank line may already be here after a head of the most bytes.
        if (m_buffer.size() > kMaxHeadBytes + 3)
            return fail(431);
        return Step::needMore;
    }
    // A head arriving whole skips the check above, so the limit is tested again here to give the
    // same verdict as for a split one.
    if (end > kMaxHeadBytes)
        return fail(431);
    const QByteArray head = m_buffer.left(end);
    m_buffer.remove(0, end + 4);
    // A bare CR could end a line for one reader and not for another, so it ends nothing here.
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head.at(i) == '\r' && (i + 1 == head.size() || head.at(i + 1) != '\n'))
            return fail(400);
    }
    const QList<QByteArray> lines = head.split('\n');
    // Splitting at single spaces means a doubled space gives four pieces and a 400.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.") || requestLine.at(0).isEmpty() ||
        requestLine.at(1).isEmpty())
        return fail(400);
    m_request.method = requestLine.at(0);
    m_request.target = requestLine.at(1);
    if (lines.size() - 1 > kMaxHeaders)
        return fail(431);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return fail(400);
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.isEmpty())
            return fail(400);
        // Repeated content-length headers pass only when their values agree; for other names the
        // last value replaces the earlier one.
        if (m_request.headers.contains(name) && name == "content-length" &&
            m_request.headers.value(name) != value)
            return fail(400);
        m_request.headers.insert(name, value);
    }
    const QByteArray encoding = m_request.header("transfer-encoding").toLower();
    if (!encoding.isEmpty()) {
        // With both headers two different body ends would be possible, so the pair is refused.
        if (encoding != "chunked" || m_request.hasHeader("content-length"))
            return fail(400);
        m_request.chunked = true;
    } else if (m_request.hasHeader("content-length")) {
        bool ok = false;
        const QByteArray text = m_request.header("content-length");
        m_request.contentLength = text.toLongLong(&ok);
        // toLongLong accepts "+5", so the sign is refused by hand.
        if (!ok || m_request.contentLength < 0 || text.startsWith('+'))
            return fail(400);
    }
    m_request.expectContinue = m_request.header("expect").toLower() == "100-continue";
    m_remaining = m_request.chunked ? 0 : m_request.contentLength;
    m_headDone = true;
    return Step::ready;
}

LanRequestReader::Step LanRequestReader::readBody(const Deliver& deliver)
{
    if (m_failure)
        return Step::failed;
    if (!m_headDone)
        return Step::needMore;
    if (m_bodyDone)
        return Step::ready;
    // The pointer given to deliver is valid only during the call, since the bytes are removed from
    // the buffer right after. With no deliver function the bytes are dropped.
    const auto take = [&]() {
        const qint64 count = qMin<qint64>(m_remaining, m_buffer.size());
        if (count > 0 && deliver)
            deliver(m_buffer.constData(), count);
        m_buffer.remove(0, count);
        m_remaining -= count;
    };
    if (!m_request.chunked) {
        take();
        m_bodyDone = m_remaining == 0;
        return m_bodyDone ? Step::ready : Step::needMore;
    }
    while (true) {
        // Data is taken by count before any search for CR LF, because a chunk may contain that
        // pair itself. The lines "5", "hello", "0" and a blank one walk the states 0, 1, 2, 0, 3.
        if (m_chunkState == 1) {
            take();
            if (m_remaining > 0)
                return Step::needMore;
            m_chunkState = 2;
            continue;
        }
        const qsizetype eol = m_buffer.indexOf("\r\n");
        // A line of the most bytes may wait for its LF with its CR already here.
        if (eol > kMaxChunkLineBytes || (eol < 0 && m_buffer.size() > kMaxChunkLineBytes + 1))
            return fail(400);
        if (eol < 0)
            return Step::needMore;
        const QByteArray line = m_buffer.left(eol);
        m_buffer.remove(0, eol + 2);
        if (m_chunkState == 2) {
            if (!line.isEmpty())
                return fail(400);
            m_chunkState = 0;
        } else if (m_chunkState == 0) {
            const qsizetype semi = line.indexOf(';');
            bool ok = false;
            // The size is hexadecimal and ends at a ";" extension: "1A;x=y" means 26 bytes.
            m_remaining = (semi < 0 ? line : line.left(semi)).trimmed().toLongLong(&ok, 16);
            if (!ok || m_remaining < 0)
                return fail(400);
            m_chunkState = m_remaining == 0 ? 3 : 1;
        } else if (line.isEmpty()) {
            // Trailer lines with text match no branch and are dropped; the first blank one ends
            // the body.
            m_bodyDone = true;
            return Step::ready;
        }
    }
}
