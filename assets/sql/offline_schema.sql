-- Offline texts "offline.db". Each id is unique, so "replace into" replaces the old text.
CREATE TABLE lrc (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');
CREATE TABLE words (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');
CREATE TABLE description (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');

-- Substring index over the song words: it only narrows the rows a lyric search reads, the
-- LIKE conditions still decide. "replace into words" deletes the old row without firing a
-- delete trigger, so the old text is taken out of the index before every insert.
CREATE VIRTUAL TABLE words_index USING fts5(content, content='words', content_rowid='id', tokenize='trigram');
CREATE TRIGGER words_index_before_insert BEFORE INSERT ON words BEGIN
  INSERT INTO words_index(words_index, rowid, content) SELECT 'delete', id, content FROM words WHERE id = new.id;
END;
CREATE TRIGGER words_index_insert AFTER INSERT ON words BEGIN
  INSERT INTO words_index(rowid, content) VALUES (new.id, new.content);
END;
CREATE TRIGGER words_index_delete AFTER DELETE ON words BEGIN
  INSERT INTO words_index(words_index, rowid, content) VALUES ('delete', old.id, old.content);
END;
CREATE TRIGGER words_index_update AFTER UPDATE ON words BEGIN
  INSERT INTO words_index(words_index, rowid, content) VALUES ('delete', old.id, old.content);
  INSERT INTO words_index(rowid, content) VALUES (new.id, new.content);
END;
