#pragma once

struct sqlite3;

// The full-text tokenizer of the short-words index: every character of a text is a token, and so
// is every pair of neighbouring characters, whatever their script. ASCII letters are folded to
// lower case and characters are read as the engine's LIKE reads them, so a word of one or two
// characters that LIKE finds in a text is always one of its tokens. A query string is one token
// as it stands (folded the same way).
inline constexpr const char kCharPairsTokenizer[] = "char_pairs";

// Makes the tokenizer known to one connection; a table built with it cannot be read or written
// on a connection without it. False when the engine has no full-text search.
bool registerCharPairsTokenizer(sqlite3* handle);
