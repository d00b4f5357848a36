#pragma once

#include <QByteArray>
#include <QByteArrayMatcher>
#include <functional>

// Splits a multipart/form-data body as it arrives, in pieces of any size: delimiters may be cut
// between two reads. A part's content goes out as it comes, so a large file never sits in memory.
class LanMultipartParser
{
public:
    struct Handlers
    {
        // A part begins; its "content-disposition" value ("" when the part has none).
        std::function<void(const QByteArray& disposition)> partBegin;
        std::function<void(const char* data, qsizetype size)> partData;
        std::function<void()> partEnd;
    };

    LanMultipartParser(const QByteArray& boundary, Handlers handlers);

    // False once the body is malformed (a part's headers too long or broken).
    bool feed(const char* data, qsizetype size);
    // Whether the closing delimiter was seen.
    bool isComplete() const { return m_state == State::done; }
    bool hasFailed() const { return m_state == State::failed; }

    // The "boundary" parameter of a content type, quoted or not; "" when it has none.
    static QByteArray boundaryOf(const QByteArray& contentType);

private:
    enum class State
    {
        preamble,
        afterDelimiter,
        headers,
        content,
        done,
        failed
    };
    bool step();

    QByteArray m_delimiter; // CR LF "--" boundary
    QByteArrayMatcher m_matcher;
    Handlers m_handlers;
    QByteArray m_buffer;
    QByteArray m_disposition;
    qsizetype m_headerBytes = 0;
    State m_state = State::preamble;
};
