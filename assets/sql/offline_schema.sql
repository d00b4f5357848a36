-- Offline texts "offline.db". Each id is unique, so "replace into" replaces the old text.
CREATE TABLE lrc (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');
CREATE TABLE words (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');
CREATE TABLE description (id INTEGER PRIMARY KEY, content TEXT NOT NULL DEFAULT '');
