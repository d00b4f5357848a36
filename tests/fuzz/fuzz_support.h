#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken invariant stops the run like a crash, so libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// The input as the text a file or a field would give: invalid UTF-8 becomes U+FFFD, as Qt reads it.
inline QString fuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Whether every character is one of the variant letters "a" to "f".
inline bool onlyVariantLetters(const QString& letters)
{
    for (const QChar c : letters) {
        if (c < QLatin1Char('a') || c > QLatin1Char('f'))
            return false;
    }
    return true;
}

// Whether every character may stand in a score title read from a file name: CJK ideographs,
// ASCII letters and digits, blanks and the punctuation the name grammar allows.
inline bool onlyTitleCharacters(const QString& title)
{
    static const QString punctuation = QStringLiteral(" ,?!、，。？！：“”()（）《》-");
    for (const QChar c : title) {
        const bool ideograph = c.unicode() >= 0x4e00 && c.unicode() <= 0x9fa5;
        const bool ascii = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ideograph && !ascii && !punctuation.contains(c))
            return false;
    }
    return true;
}

// Whether the title holds more than the blanks and pause marks that also part a number from
// its title: a title of those alone cannot be written after a number and read back.
inline bool titleOutlivesSeparators(const QString& title)
{
    for (const QChar c : title) {
        if (c != QLatin1Char(' ') && c != QChar(0x3001))
            return true;
    }
    return false;
}
