// The category file of a custom book: headings, entry lines "神的爱|1-10,f2" and comments, read
// into ranges of scores and the book's categorys text, then applied to a book.
#include "app/library/catalogue_index.h"
#include "app/library/custom_book_names.h"
#include "tests/fuzz/fuzz_support.h"

#include <QSet>

namespace {
SongBook bookWithScores()
{
    SongBook book(10001, QStringLiteral("自建"), 2);
    book.categorys = QStringLiteral("old");
    for (const bool isAddendum : {false, true}) {
        for (qint64 no = 0; no <= 12; ++no) {
            for (const char* letters : {"", "a"}) {
                auto song = SongPtr::create();
                song->no = no;
                song->isAddendum = isAddendum;
                song->multiTag = QString::fromLatin1(letters);
                song->category = QStringLiteral("before");
                book.songs.append(song);
            }
        }
    }
    return book;
}

bool holdsSeparator(const QString& name)
{
    return name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(';')) ||
           name.contains(QLatin1Char('|'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const CategoryFile file = readCategoryText(text);
    FUZZ_CHECK(file.categorys.has_value() == file.error.isEmpty());
    QSet<QString> categories;
    bool separatorInName = false;
    for (const CategoryRange& range : file.ranges) {
        FUZZ_CHECK(!range.category.contains(QLatin1Char('\n')) && !range.category.contains(QLatin1Char('|')));
        FUZZ_CHECK(range.category.isEmpty() || !range.category.front().isSpace());
        FUZZ_CHECK(text.contains(range.category));
        categories.insert(range.category);
        separatorInName = separatorInName || holdsSeparator(range.category);
    }
    if (file.categorys) {
        FUZZ_CHECK(!file.categorys->contains(QLatin1Char('\n')));
        // The catalogue index lists what the file named: with names free of its separators, each
        // name of its chooser is a category some entry of the file has.
        for (const CategorySection& section : CatalogueIndex::categorySections(*file.categorys)) {
            separatorInName = separatorInName || holdsSeparator(section.heading);
            for (const QString& name : section.names)
                FUZZ_CHECK(separatorInName || text.contains(name));
        }
    }

    // Applied to a book, each score ends with the category of the last range that holds it and
    // the others keep theirs; the categorys text changes only when the whole file was read.
    SongBook book = bookWithScores();
    QString error;
    const bool ok = applyCategoryText(book, text, &error);
    FUZZ_CHECK(ok == file.categorys.has_value());
    FUZZ_CHECK(ok ? error.isEmpty() && book.categorys == *file.categorys
                  : error == file.error && book.categorys == QStringLiteral("old"));
    for (const SongPtr& song : book.songs) {
        QString expected = QStringLiteral("before");
        for (const CategoryRange& range : file.ranges) {
            if (range.isAddendum == song->isAddendum && range.from <= song->no && song->no <= range.to)
                expected = range.category;
        }
        FUZZ_CHECK(song->category == expected);
    }
    return 0;
}
