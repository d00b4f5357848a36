/*
 * Prepares a score image and its particulars for upload. A picked file is decoded on a worker
 * thread, flattened onto white, narrowed if too wide, reduced to a small palette and saved as PNG.
 * The upload itself is a separate step that takes a file path and sends it with the entry's fields
 * packed into one encoded parameter. The remaining helpers supply the cache path, the size
 * captions and the list of recent words.
 */
#include "app/transfer/score_image_upload.h"

#include "app/core/paths.h"
#include "app/core/preferences.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent>
#include <algorithm>
#include <array>

namespace ScoreImageUpload {
namespace {
// Sets the sampling step, not a hard cap: the step is rounded down, so nearly twice this many
// pixels can be taken.
constexpr int kSamplePixels = 1 << 16;

// Rounds to the nearest integer without floating point, for a numerator of at least 0 and a
// positive denominator. 1536 / 1024 gives (3072 + 1024) / 2048 = 2, while 1535 / 1024 gives 1.
qint64 roundedHalfAway(qint64 numerator, qint64 denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

struct Box
{
    std::vector<QRgb> pixels;
    int channel = 0; // 0 red, 1 green, 2 blue: the widest
    int range = 0;
};

int channelOf(QRgb pixel, int channel)
{
    return channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel);
}

// Must run again whenever a box's pixels change, since the split loop chooses by the stored range
// and channel. On a tie the earlier channel wins; an empty box keeps range -1 and is not split.
void measure(Box& box)
{
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (const QRgb pixel : box.pixels) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channelOf(pixel, c));
            high[c] = std::max(high[c], channelOf(pixel, c));
        }
    }
    box.range = -1;
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.range) {
            box.range = high[c] - low[c];
            box.channel = c;
        }
    }
}

QRgb average(const Box& box)
{
    qint64 sums[3] = {0, 0, 0};
    for (const QRgb pixel : box.pixels) {
        for (int c = 0; c < 3; ++c)
            sums[c] += channelOf(pixel, c);
    }
    // At least 1, so an empty box averages to black instead of dividing by zero.
    const auto n = static_cast<qint64>(std::max<size_t>(box.pixels.size(), 1));
    return qRgb(static_cast<int>(sums[0] / n), static_cast<int>(sums[1] / n), static_cast<int>(sums[2] / n));
}
} // namespace

SongBookPtr personalUploadBook()
{
    return SongBookPtr::create(kPersonalBookId, kPersonalBookName, 1);
}

// Only the name decides; the id is not compared.
bool isPersonalBook(const SongBook& book)
{
    return book.name == kPersonalBookName;
}

// Puts the words of the field first, then the remembered ones not among them, joined by
// semicolons. With words a, b, c and the field "b d" the result is "b;d;a;c". The field's own
// words count towards the ten but are not cut off by it.
QString recentWordsText(const QStringList& words, const QString& fieldText)
{
    QStringList rest = words;
    QString result;
    int count = 0;
    for (const QString& word : fieldText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        rest.removeOne(word);
        result += word + QLatin1Char(';');
        ++count;
    }
    for (const QString& word : std::as_const(rest)) {
        if (word.isEmpty())
            continue;
        result += word + QLatin1Char(';');
        if (++count >= 10)
            break;
    }
    // Drops the last semicolon; on an empty result chop does nothing.
    result.chop(1);
    return result;
}

void rememberRecentWords(const QStringList& words, const QString& fieldText, const QString& prefKey)
{
    setPref(prefKey, prefText(recentWordsText(words, fieldText)));
}

QByteArray scoreImageExt(const QString& loginName, const SongBook& book, const Song& entry)
{
    nlohmann::ordered_json ext;
    ext["ln"] = loginName.toStdString();
    ext["bookId"] = book.id;
    ext["name"] = entry.name.toStdString();
    ext["r"] = entry.remark.toStdString();
    ext["c"] = entry.category.toStdString();
    // For the personal book these three keys are left out altogether, not sent as empty values.
    if (!isPersonalBook(book)) {
        ext["no"] = entry.no;
        ext["mt"] = entry.multiTag.toStdString();
        ext["ia"] = entry.isAddendum;
    }
    return QByteArray::fromStdString(ext.dump()).toBase64();
}

// The arguments are taken by value so that the coroutine frame owns them; references could dangle
// while the upload is suspended.
QCoro::Task<RequestResult<QString>> uploadScoreImage(QString uploadHost, QString loginName, SongBookPtr book,
                                                     Song entry, QString filePath, UploadProgress progress)
{
    if (!book)
        co_return RequestResult<QString>::failure(QStringLiteral("no book"));
    RequestParams parameters = RequestParams::object();
    parameters["ext"] = QString::fromLatin1(scoreImageExt(loginName, *book, entry)).toStdString();
    co_return co_await uploadFileMultipart<QString>(createRestClient(),
                                                    uploadHost + QStringLiteral("/image/add"), filePath,
                                                    std::move(parameters), std::move(progress));
}

// Median cut: starts with one box of sampled pixels and keeps halving the box with the widest
// channel range until there are enough boxes, then averages each. The palette may be shorter than
// asked for, and is empty for a null image or a count below 1.
QList<QRgb> medianCutPalette(const QImage& image, int colours)
{
    QList<QRgb> palette;
    if (image.isNull() || colours < 1)
        return palette;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const qint64 total = static_cast<qint64>(rgb.width()) * rgb.height();
    // A 1000x2000 image has 2000000 pixels, so the step is 30 and 66667 are sampled; small images
    // are read in full.
    const qint64 step = std::max<qint64>(1, total / kSamplePixels);
    std::vector<Box> boxes(1);
    boxes[0].pixels.reserve(static_cast<size_t>(std::min<qint64>(total, kSamplePixels + 1)));
    // i numbers the pixels row by row; going through constScanLine keeps this right whatever the
    // padding at the end of a row.
    for (qint64 i = 0; i < total; i += step) {
        const auto* line =
            reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(i / rgb.width())));
        boxes[0].pixels.push_back(line[i % rgb.width()] | 0xff000000u);
    }
    measure(boxes[0]);
    while (static_cast<int>(boxes.size()) < colours) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.range < b.range; });
        // If even the widest range is 0, every box holds a single colour and no split could add
        // another.
        if (widest->range <= 0 || widest->pixels.size() < 2)
            break;
        const int channel = widest->channel;
        // With at least two pixels both halves are non-empty: five split into two and three.
        // nth_element is enough because only the side of the median matters, not a full sort.
        auto middle = widest->pixels.begin() + static_cast<std::ptrdiff_t>(widest->pixels.size() / 2);
        std::nth_element(widest->pixels.begin(), middle, widest->pixels.end(),
                         [channel](QRgb a, QRgb b) { return channelOf(a, channel) < channelOf(b, channel); });
        Box upper;
        upper.pixels.assign(middle, widest->pixels.end());
        widest->pixels.erase(middle, widest->pixels.end());
        measure(*widest);
        measure(upper);
        // Comes last because push_back may reallocate boxes and invalidate widest.
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) {
        const QRgb colour = average(box);
        // Different boxes can average to the same colour, which would waste a palette entry.
        if (!palette.contains(colour))
            palette.append(colour);
    }
    return palette;
}

QImage reduceScoreImage(const QImage& source)
{
    QImage opaque(source.size(), QImage::Format_RGB32);
    // RGB32 has no transparency, so see-through areas of the source take this white.
    opaque.fill(Qt::white);
    {
        // The inner scope ends the painter before opaque is scaled and reassigned.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, source);
    }
    // Narrower images keep their size. The height follows the width's ratio and is at least 1,
    // because a very flat image could round to 0 and scale to a null image.
    if (opaque.width() > kMaxWidth) {
        const int height = static_cast<int>(
            roundedHalfAway(static_cast<qint64>(opaque.height()) * kMaxWidth, opaque.width()));
        opaque =
            opaque.scaled(kMaxWidth, std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Without a palette of our own Qt would make a 256-entry table.
    return opaque.convertToFormat(QImage::Format_Indexed8, medianCutPalette(opaque, kColours),
                                  Qt::ThresholdDither | Qt::AvoidDither);
}

// error must stay valid until the task completes, since it is written after the worker has
// finished. It is set only on failure.
QCoro::Task<std::optional<Reencoded>> reencodeScoreImage(QString sourcePath, QString outPath, QString* error)
{
    struct Outcome
    {
        std::optional<Reencoded> done;
        QString error;
    };
    // The job owns copies of both paths and returns its error in Outcome, so the worker does not
    // touch the caller's pointer.
    auto job = [sourcePath, outPath]() {
        Outcome outcome;
        QImageReader reader(sourcePath);
        // The format suggested by the file name is tried first; the second reader looks at the
        // content, which rescues a JPEG named .png.
        reader.setDecideFormatFromContent(false);
        QImage image = reader.read();
        if (image.isNull()) {
            QImageReader byContent(sourcePath);
            byContent.setDecideFormatFromContent(true);
            image = byContent.read();
            if (image.isNull()) {
                outcome.error = byContent.errorString();
                return outcome;
            }
        }
        const QImage reduced = reduceScoreImage(image);
        // QSaveFile replaces outPath only on commit, so a failed write leaves an earlier file
        // there intact.
        QSaveFile file(outPath);
        QImageWriter writer(&file, QByteArrayLiteral("png"));
        if (!file.open(QIODevice::WriteOnly) || !writer.write(reduced) || !file.commit()) {
            outcome.error = writer.errorString();
            return outcome;
        }
        // The file size is read after the commit, when outPath holds the new image.
        outcome.done = Reencoded{image.size(), reduced.size(), outPath, QFileInfo(outPath).size()};
        return outcome;
    };
    const Outcome outcome = co_await QtConcurrent::run(job);
    if (!outcome.done && error)
        *error = outcome.error;
    co_return outcome.done;
}

// A size of 800x600 with 1536 bytes gives the label followed by "800x600 大小：2KB".
QString sizeText(const QString& label, const QSize& size, qint64 bytes)
{
    return label + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
           QStringLiteral(" 大小：") + QString::number(roundedHalfAway(bytes, 1024)) + QStringLiteral("KB");
}

// Only the folder is created, not the file; the random UUID gives each call its own name, so
// parallel uploads do not overwrite each other.
QString freshCachePngPath()
{
    // The cache folder is made on first use.
    QDir().mkpath(cacheDirPath());
    return joinPath(cacheDirPath(), QStringLiteral("upload-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                        QStringLiteral(".png"));
}
} // namespace ScoreImageUpload
