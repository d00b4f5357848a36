/*
 * Splits a multipart body into parts while it arrives, in pieces of any size. feed() appends to
 * m_buffer and repeats step() until more bytes are needed or the body has ended; the states run
 * from preamble through delimiter, headers and content, then back to the delimiter for each
 * further part. Handlers are called in the order partBegin, partData any number of times, partEnd.
 * A failure is final, and a body cut short simply never reaches the done state.
 */
#include "app/transfer/lan_multipart_parser.h"

#include <QList>

namespace {
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
constexpr qsizetype kMaxPaddingBytes = 256;
} // namespace

LanMultipartParser::LanMultipartParser(const QByteArray& boundary, Handlers handlers)
    : m_delimiter("\r\n--" + boundary), m_matcher(m_delimiter), m_handlers(std::move(handlers))
{
    // The first delimiter may open the body without a line break before it.
    m_buffer = "\r\n";
}

bool LanMultipartParser::feed(const char* data, qsizetype size)
{
    if (m_state == State::failed)
        return false;
    // Reached only after the closing delimiter.
    if (m_state == State::done)
        return true; // the epilogue is ignored
    m_buffer.append(data, size);
    while (step()) {
    }
    return m_state != State::failed;
}

// One move of the state machine; false when it needs more bytes or has ended.
bool LanMultipartParser::step()
{
    switch (m_state) {
    case State::preamble:
    case State::content: {
        const qsizetype at = m_matcher.indexIn(m_buffer);
        if (at < 0) {
            // Keep what could be the start of a delimiter cut by the read.
            const qsizetype keep = m_delimiter.size() - 1;
            // With the boundary "abc" the delimiter has 7 bytes, so 6 are held back: of 100
            // buffered bytes without a match, 94 go out now.
            if (m_buffer.size() > keep) {
                const qsizetype out = m_buffer.size() - keep;
                // The pointer leads into m_buffer, which changes right after the call, so a
                // handler must copy what it wants to keep. Preamble bytes are dropped without a
                // call.
                if (m_state == State::content && m_handlers.partData)
                    m_handlers.partData(m_buffer.constData(), out);
                m_buffer.remove(0, out);
            }
            return false;
        }
        if (m_state == State::content) {
            // An empty part gets partBegin and partEnd with no partData between them.
            if (at > 0 && m_handlers.partData)
                m_handlers.partData(m_buffer.constData(), at);
            if (m_handlers.partEnd)
                m_handlers.partEnd();
        }
        // The delimiter includes the line break before the boundary, so that break is not
        // delivered as content.
        m_buffer.remove(0, at + m_delimiter.size());
        m_state = State::afterDelimiter;
        return true;
    }
    case State::afterDelimiter: {
        // "--" closes the body; else only transport padding may stand before the line break.
        // Read byte by byte, so a cut anywhere gives the verdict the whole body gives.
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            const char c = m_buffer.at(i);
            if (i == 0 && c == '-') {
                if (m_buffer.size() < 2)
                    return false;
                if (m_buffer.at(1) != '-') {
                    m_state = State::failed;
                    return false;
                }
                m_state = State::done;
                m_buffer.clear();
                return false;
            }
            if (c == '\r') {
                // The line feed may come with the next read. Nothing has been removed yet, so the
                // scan then starts again from the first byte.
                if (i + 1 == m_buffer.size())
                    return false;
                if (m_buffer.at(i + 1) != '\n') {
                    m_state = State::failed;
                    return false;
                }
                m_buffer.remove(0, i + 2);
                m_disposition.clear();
                m_headerBytes = 0;
                m_state = State::headers;
                return true;
            }
            // Up to 256 blanks may precede the line break, at indexes 0 to 255; a blank at index
            // 256 fails, while a carriage return there is still accepted.
            if ((c != ' ' && c != '\t') || i >= kMaxPaddingBytes) {
                m_state = State::failed;
                return false;
            }
        }
        return false;
    }
    case State::headers: {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) {
            // The unfinished line counts too, so a header line that never ends cannot grow the
            // buffer from feed to feed.
            if (m_headerBytes + m_buffer.size() > kMaxHeaderBytes)
                m_state = State::failed;
            return false;
        }
        // The line break counts: a line of 4 bytes adds 6. The limit covers all headers of one
        // part and starts anew with the next.
        m_headerBytes += end + 2;
        if (m_headerBytes > kMaxHeaderBytes) {
            m_state = State::failed;
            return false;
        }
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        // The blank line ends the headers. partBegin gets the raw Content-Disposition value, empty
        // if the part had none.
        if (line.isEmpty()) {
            if (m_handlers.partBegin)
                m_handlers.partBegin(m_disposition);
            m_state = State::content;
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or with nothing before it, fails the whole body.
        if (colon <= 0) {
            m_state = State::failed;
            return false;
        }
        // Other headers are skipped; if this one is repeated, the last value counts.
        if (line.left(colon).trimmed().toLower() == "content-disposition")
            m_disposition = line.mid(colon + 1).trimmed();
        return true;
    }
    case State::done:
    case State::failed:
        return false;
    }
    return false;
}

QByteArray LanMultipartParser::boundaryOf(const QByteArray& contentType)
{
    const QList<QByteArray> params = contentType.split(';');
    // Index 0 is the media type, which is not checked here. The parameter name may be in any case,
    // and the result is empty when there is no boundary.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray param = params.at(i).trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq <= 0 || param.left(eq).trimmed().toLower() != "boundary")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}
