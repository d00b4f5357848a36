#pragma once

#include "app/library/database.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The index of offline.db that answers lyric words of one or two characters, which the trigram
// index cannot hold: every character and every pair of neighbouring characters of table words
// (the char_pairs tokenizer). It only narrows the rows a search reads; the LIKE conditions still
// decide. The shipped file does not carry it, since only this program knows the tokenizer; it is
// built on the first start that finds it missing and kept up by triggers on table words.
inline constexpr const char kShortWordsIndexTable[] = "words_short_index";

// One or two characters and no LIKE wildcard: a wildcard would be read literally by the index.
bool fitsShortWordsIndex(const QString& word);
// The match expression that finds the rows holding every one of the words.
QString shortWordsMatch(const QStringList& words);

// Creates the index and its triggers and fills it from table words, all in one transaction,
// letting the event loop run between batches. Does nothing when the index is there or the file
// has no table words. Answers whether the index is there afterwards.
QCoro::Task<bool> ensureShortWordsIndex(Database& db);
