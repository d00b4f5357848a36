// The category text of a book ("诗歌|赞美,感恩;节期|圣诞") read into the sections of the
// catalogue index's category chooser.
#include "app/library/catalogue_index.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
QString joined(const QList<CategorySection>& sections)
{
    QStringList parts;
    for (const CategorySection& section : sections)
        parts << section.heading + QLatin1Char('|') + section.names.join(QLatin1Char(','));
    return parts.join(QLatin1Char(';'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QList<CategorySection> sections = CatalogueIndex::categorySections(text);
    FUZZ_CHECK(sections.size() <= text.count(QLatin1Char('|')));
    for (const CategorySection& section : sections) {
        FUZZ_CHECK(!section.heading.isEmpty());
        FUZZ_CHECK(!section.heading.contains(QLatin1Char(';')) &&
                   !section.heading.contains(QLatin1Char('|')));
        for (const QString& name : section.names) {
            FUZZ_CHECK(!name.isEmpty());
            FUZZ_CHECK(!name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char(';')) &&
                       !name.contains(QLatin1Char('|')));
            FUZZ_CHECK(text.contains(name));
        }
    }
    // Written back in the same form, the sections read as themselves: the chooser loses nothing
    // it showed once. A section without names writes "heading|", which reads as nothing.
    QList<CategorySection> named;
    for (const CategorySection& section : sections) {
        if (!section.names.isEmpty())
            named << section;
    }
    const QList<CategorySection> again = CatalogueIndex::categorySections(joined(named));
    FUZZ_CHECK(again.size() == named.size());
    for (qsizetype i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again.at(i).heading == named.at(i).heading);
        FUZZ_CHECK(again.at(i).names == named.at(i).names);
    }
    return 0;
}
