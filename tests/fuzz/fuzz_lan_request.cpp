// One request to the LAN server: its head, its body by length or chunks, and the multipart
// parts in it. The bytes read whole, in random pieces and one by one give the same request,
// the same body, the same parts and the same verdicts.
#include "app/transfer/lan_multipart_parser.h"
#include "app/transfer/lan_request_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <QList>
#include <random>

namespace {
// Each input goes through readInPieces three times: uncut, cut after every byte, and cut at
// pseudo-random places. Each pass drives a fresh LanRequestReader, hands the decoded body to a
// LanMultipartParser when the head names a boundary, and gathers what both report in an Outcome.
// The uncut pass is the reference: the other two must equal it, and the remaining checks on the
// head, the body size and the parts run on it alone.
struct Part
{
    QByteArray disposition;
    QByteArray content;
    bool ended = false;
    bool operator==(const Part&) const = default;
};

// Fields keep their defaults when a pass never reaches them: after a failed head, body is still
// needMore and request, decoded and parts are empty.
struct Outcome
{
    LanRequestReader::Step head = LanRequestReader::Step::needMore;
    LanRequestReader::Step body = LanRequestReader::Step::needMore;
    int status = 0;
    LanHttpRequest request;
    QByteArray decoded;
    QList<Part> parts;
    bool multipartComplete = false;
    bool multipartFailed = false;
};

bool sameRequest(const LanHttpRequest& a, const LanHttpRequest& b)
{
    return a.method == b.method && a.target == b.target && a.headers == b.headers &&
           a.contentLength == b.contentLength && a.chunked == b.chunked &&
           a.expectContinue == b.expectContinue;
}

// Bytes and parts delivered before a failure are compared too, so a failing request must have
// handed out the same data however it was cut.
bool sameOutcome(const Outcome& a, const Outcome& b)
{
    return a.head == b.head && a.body == b.body && a.status == b.status &&
           sameRequest(a.request, b.request) && a.decoded == b.decoded && a.parts == b.parts &&
           a.multipartComplete == b.multipartComplete && a.multipartFailed == b.multipartFailed;
}

// Reads the request as the connection does, taking the bytes in the given pieces.
Outcome readInPieces(const QByteArray& bytes, const QList<qsizetype>& cuts)
{
    Outcome outcome;
    LanRequestReader reader;
    std::unique_ptr<LanMultipartParser> parser;
    qsizetype from = 0;
    // There is one more piece than there are cuts: 10 bytes cut at 3 and 7 give 0-3, 3-7 and 7-10.
    // The cuts must ascend and stay within the input.
    for (qsizetype i = 0; i <= cuts.size(); ++i) {
        const qsizetype to = i < cuts.size() ? cuts.at(i) : bytes.size();
        reader.append(bytes.mid(from, to - from));
        from = to;
        // The piece that completes the head goes on to the body step below, since it may already
        // hold body bytes.
        if (outcome.head != LanRequestReader::Step::ready) {
            outcome.head = reader.readHead();
            if (outcome.head == LanRequestReader::Step::failed)
                break;
            if (outcome.head == LanRequestReader::Step::needMore)
                continue;
            outcome.request = reader.request();
            const QByteArray boundary =
                LanMultipartParser::boundaryOf(outcome.request.header("content-type"));
            if (!boundary.isEmpty()) {
                parser = std::make_unique<LanMultipartParser>(
                    boundary, LanMultipartParser::Handlers{
                                  [&](const QByteArray& disposition) {
                                      outcome.parts.append({disposition, {}});
                                  },
                                  [&](const char* data, qsizetype size) {
                                      FUZZ_CHECK(!outcome.parts.isEmpty() && !outcome.parts.last().ended);
                                      outcome.parts.last().content.append(data, size);
                                  },
                                  [&]() {
                                      FUZZ_CHECK(!outcome.parts.isEmpty() && !outcome.parts.last().ended);
                                      outcome.parts.last().ended = true;
                                  }});
            }
        }
        // Once the body is ready, later pieces are still appended but no longer read, so bytes
        // after the request do not alter the outcome.
        if (outcome.body == LanRequestReader::Step::needMore) {
            outcome.body = reader.readBody([&](const char* data, qsizetype size) {
                FUZZ_CHECK(size > 0);
                // Recorded before the parser is fed and whatever the parser makes of it, so a
                // multipart failure does not shorten decoded.
                outcome.decoded.append(data, size);
                if (parser)
                    parser->feed(data, size);
            });
            if (outcome.body == LanRequestReader::Step::failed)
                break;
            if (outcome.body == LanRequestReader::Step::ready)
                reader.discard();
        }
    }
    outcome.status = reader.failureStatus();
    if (parser) {
        outcome.multipartComplete = parser->isComplete();
        outcome.multipartFailed = parser->hasFailed();
    }
    return outcome;
}

bool cleanText(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Outcome whole = readInPieces(bytes, {});

    QList<qsizetype> everyByte;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        everyByte.append(i);
    const Outcome oneByOne = readInPieces(bytes, everyByte);
    FUZZ_CHECK(sameOutcome(whole, oneByOne));

    // Seeded by the input alone, so a kept input replays with the same cuts.
    std::minstd_rand random(quint32(qHash(bytes, 0)));
    QList<qsizetype> cuts;
    for (qsizetype at = 0; at < bytes.size();) {
        // Steps of 1 to 64 keep the cuts strictly ascending. For 100 bytes, steps of 40, 50 and 20
        // reach 40, 90 and 110; the last is dropped, leaving pieces of 40, 50 and 10 bytes.
        at += 1 + qsizetype(random() % 64);
        if (at < bytes.size())
            cuts.append(at);
    }
    FUZZ_CHECK(sameOutcome(whole, readInPieces(bytes, cuts)));

    // A request that merely ends too early is no failure: its step stays needMore and its status
    // 0.
    FUZZ_CHECK((whole.status != 0) == (whole.head == LanRequestReader::Step::failed ||
                                       whole.body == LanRequestReader::Step::failed));
    if (whole.head == LanRequestReader::Step::ready) {
        const LanHttpRequest& request = whole.request;
        FUZZ_CHECK(!request.method.isEmpty() && !request.target.isEmpty());
        FUZZ_CHECK(cleanText(request.method) && cleanText(request.target));
        FUZZ_CHECK(!request.method.contains(' ') && !request.target.contains(' '));
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
            FUZZ_CHECK(!it.key().isEmpty() && it.key() == it.key().toLower());
            FUZZ_CHECK(cleanText(it.key()) && cleanText(it.value()) && !it.key().contains(':'));
        }
        FUZZ_CHECK(request.contentLength >= 0);
        FUZZ_CHECK(!(request.chunked && request.hasHeader("content-length")));
        FUZZ_CHECK(whole.decoded.size() <= bytes.size());
        // Not an equality, because the input may end before the declared length is reached.
        if (!request.chunked)
            FUZZ_CHECK(whole.decoded.size() <= request.contentLength);
    }
    // If the head was never ready, the request is a default one, but then there are no parts
    // either and the loop does not run.
    const QByteArray boundary = LanMultipartParser::boundaryOf(whole.request.header("content-type"));
    for (const Part& part : whole.parts) {
        // A part's content never runs over a delimiter.
        FUZZ_CHECK(!part.content.contains("\r\n--" + boundary));
        FUZZ_CHECK(whole.decoded.contains(part.content));
    }
    return 0;
}
