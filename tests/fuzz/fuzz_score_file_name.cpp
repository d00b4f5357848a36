// The name of the image picked on the score-upload page read into appendix flag, number,
// variant letters and title.
#include "app/transfer/score_file_name.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzText(data, size);
    const ScoreImageUpload::ParsedName parsed = ScoreImageUpload::parseScoreFileName(path);
    FUZZ_CHECK(parsed.no >= 0);
    FUZZ_CHECK(onlyVariantLetters(parsed.multiTag));
    FUZZ_CHECK(!parsed.title.contains(QLatin1Char('/')));
    // A title the grammar can hold, written back with the other fields, reads as the same score.
    // Other titles are whole names that held no number; so are those that start with the blanks
    // or pause marks that the written-back name would read as the number's separator.
    const bool startsLikeSeparator =
        !parsed.title.isEmpty() && !titleOutlivesSeparators(parsed.title.left(1));
    if (!titleOutlivesSeparators(parsed.title) || startsLikeSeparator || !onlyTitleCharacters(parsed.title))
        return 0;
    const QString name = (parsed.isAddendum ? QStringLiteral("/pics/f") : QStringLiteral("/pics/")) +
                         QString::number(parsed.no) + parsed.multiTag + QLatin1Char(' ') + parsed.title +
                         QStringLiteral(".png");
    const ScoreImageUpload::ParsedName again = ScoreImageUpload::parseScoreFileName(name);
    FUZZ_CHECK(again.isAddendum == parsed.isAddendum && again.no == parsed.no);
    FUZZ_CHECK(again.multiTag == parsed.multiTag && again.title == parsed.title);
    return 0;
}
