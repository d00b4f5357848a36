// The names in a book folder: a score image's or audio file's base name read into appendix flag,
// number, variant letters and title, and a book name made into the book's folder.
#include "app/core/logger.h"
#include "app/core/path_names.h"
#include "app/library/custom_book_names.h"
#include "tests/fuzz/fuzz_support.h"

#include <QFileInfo>

namespace {
QString stem(const ScoreFileName& name)
{
    return (name.isAddendum ? QStringLiteral("f") : QString()) + QString::number(name.no) + name.multiTag;
}

void checkImageName(const QString& text)
{
    const auto parsed = parseScoreImageName(text);
    if (!parsed)
        return;
    FUZZ_CHECK(parsed->no >= 0);
    FUZZ_CHECK(onlyVariantLetters(parsed->multiTag));
    FUZZ_CHECK(!parsed->title.isEmpty() && onlyTitleCharacters(parsed->title));
    FUZZ_CHECK(text.contains(parsed->title) && text.contains(parsed->multiTag));
    // The name written back from the fields names the same score with the same title.
    if (!titleOutlivesSeparators(parsed->title))
        return;
    const auto again =
        parseScoreImageName(stem(*parsed) + QLatin1Char(' ') + parsed->title + QStringLiteral(".jpg"));
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->isAddendum == parsed->isAddendum && again->no == parsed->no);
    FUZZ_CHECK(again->multiTag == parsed->multiTag && again->title == parsed->title);
    // The song of that score, named by its stem, is found under the same key.
    const auto audio = parseScoreAudioName(stem(*parsed) + QStringLiteral(".mp3"));
    FUZZ_CHECK(audio);
    FUZZ_CHECK(audio->isAddendum == parsed->isAddendum && audio->no == parsed->no &&
               audio->multiTag == parsed->multiTag && audio->title.isEmpty());
}

void checkAudioName(const QString& text)
{
    const auto parsed = parseScoreAudioName(text);
    if (!parsed)
        return;
    FUZZ_CHECK(parsed->no >= 0);
    FUZZ_CHECK(onlyVariantLetters(parsed->multiTag));
    FUZZ_CHECK(parsed->title.isEmpty());
    const auto again = parseScoreAudioName(stem(*parsed) + QStringLiteral(".mp3"));
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->isAddendum == parsed->isAddendum && again->no == parsed->no &&
               again->multiTag == parsed->multiTag);
}

// Whatever a book is called, its folder is one folder directly in the data root, and nothing a
// listed file name holds leads out of that folder.
void checkFolders(const QString& text)
{
    const QString root = QStringLiteral("/data/Velmora");
    const QString folder = bookFolderPathIn(root, text);
    FUZZ_CHECK(!folder.isEmpty());
    FUZZ_CHECK(isPathUnder(folder, root));
    FUZZ_CHECK(QFileInfo(folder).path() == root);
    FUZZ_CHECK(safeNameComponent(safeNameComponent(text)) == safeNameComponent(text));
    const QString file = joinPath(folder, QStringLiteral("歌谱"), text);
    FUZZ_CHECK(file.isEmpty() || isPathUnder(file, folder));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Logger::setSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    checkImageName(text);
    checkAudioName(text);
    checkFolders(text);
    return 0;
}
