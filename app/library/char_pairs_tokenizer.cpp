/*
 * Gives SQLite's FTS5 a tokenizer with which one or two characters can be looked up as a whole
 * token. Stored text is read character by character, folded, and handed to the engine as single
 * characters and neighbouring pairs. A query goes through the same reading and writing but comes
 * out as one token, so both sides compare equal bytes. No state is kept between calls.
 */
#include "app/library/char_pairs_tokenizer.h"

#include <array>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {
using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// The engine's own reading of UTF-8 (as LIKE compares characters): a lead byte takes every
// continuation byte after it, and what decodes to no valid character reads as U+FFFD. Reading
// the same way keeps odd bytes in a text from hiding a match that LIKE would see.
char32_t readCharacter(const unsigned char*& at, const unsigned char* end)
{
    static constexpr std::array<unsigned char, 64> kLeadBits = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00};
    // The first byte is read without a check, so callers must make sure that at < end. A
    // continuation byte without a lead, 0x80 to 0xBF, meets neither condition below and is
    // returned as the character of that value.
    char32_t c = *at++;
    if (c >= 0xc0) {
        c = kLeadBits[c - 0xc0];
        while (at < end && (*at & 0xc0) == 0x80)
            c = (c << 6) + (0x3f & *at++);
        // Replaces overlong forms of ASCII, the surrogates D800 to DFFF, and FFFE and FFFF.
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    } else if (c >= 'A' && c <= 'Z') {
        // LIKE ignores case for ASCII letters only.
        c += 'a' - 'A';
    }
    return c;
}

// Needs room for four bytes in out and returns how many it used. The masks of the last form drop
// higher bits, so even an oversized value takes no more than four.
int writeCharacter(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The tokenizer keeps no state; the engine only needs a handle that is not null.
Fts5Tokenizer* tokenizerHandle()
{
    static char handle;
    return reinterpret_cast<Fts5Tokenizer*>(&handle);
}

int createTokenizer(void*, const char**, int, Fts5Tokenizer** out)
{
    *out = tokenizerHandle();
    return SQLITE_OK;
}

// There is nothing to free: the handle given out is the address of a static byte.
void deleteTokenizer(Fts5Tokenizer*) {}

int tokenizeQuery(void* context, const char* text, int size, TokenCallback token)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + size;
    std::string folded;
    folded.reserve(static_cast<size_t>(size) + 4);
    while (at < end) {
        char bytes[4];
        folded.append(bytes, static_cast<size_t>(writeCharacter(readCharacter(at, end), bytes)));
    }
    // The token's span is the whole original text, although the folded bytes may differ from it in
    // number.
    return token(context, 0, folded.data(), static_cast<int>(folded.size()), 0, size);
}

// The text "中国A" yields 中 (bytes 0 to 3), 国 (3 to 6), 中国 (0 to 6), a (6 to 7) and 国a (3 to 7).
// Offsets count bytes of the original text, while the token itself holds folded bytes. The first
// result other than SQLITE_OK ends the work and is returned.
int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size, TokenCallback token)
{
    if (flags & FTS5_TOKENIZE_QUERY)
        return tokenizeQuery(context, text, size, token);
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + size;
    // The previous character followed by the current one, so a pair is one contiguous token.
    char pair[8];
    int previousSize = 0;
    int previousStart = 0;
    while (at < end) {
        const int start = static_cast<int>(reinterpret_cast<const char*>(at) - text);
        const char32_t c = readCharacter(at, end);
        const int stop = static_cast<int>(reinterpret_cast<const char*>(at) - text);
        const int currentSize = writeCharacter(c, pair + previousSize);
        int rc = token(context, 0, pair + previousSize, currentSize, start, stop);
        if (rc == SQLITE_OK && previousSize > 0)
            rc = token(context, 0, pair, previousSize + currentSize, previousStart, stop);
        if (rc != SQLITE_OK)
            return rc;
        // The current character moves to the front as the first half of the next pair. The ranges
        // overlap when it is longer than the previous one, as with 国 after a, so memcpy would not
        // do.
        std::memmove(pair, pair + previousSize, static_cast<size_t>(currentSize));
        previousSize = currentSize;
        previousStart = start;
    }
    return SQLITE_OK;
}

fts5_api* fullTextApi(sqlite3* handle)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "select fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // FTS5 writes its interface through this pointer when the statement is stepped, provided the
    // type name is exactly "fts5_api_ptr". Otherwise api stays null and the registration answers
    // false.
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}
} // namespace

bool registerCharPairsTokenizer(sqlite3* handle)
{
    fts5_api* api = fullTextApi(handle);
    if (!api)
        return false;
    fts5_tokenizer methods{createTokenizer, deleteTokenizer, tokenize};
    return api->xCreateTokenizer(api, kCharPairsTokenizer, nullptr, &methods, nullptr) == SQLITE_OK;
}
