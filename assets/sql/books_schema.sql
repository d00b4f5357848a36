-- Catalogue "books.db": the song books and their score entries. The readers look columns up
-- by these declared names, so they stay exactly as written here.
CREATE TABLE Book (
  id INTEGER NOT NULL,
  name TEXT NOT NULL,
  booktype INTEGER NOT NULL DEFAULT 0,
  remark TEXT,
  ts INTEGER NOT NULL DEFAULT 0,
  oid INTEGER NOT NULL DEFAULT 99,
  mt INTEGER NOT NULL DEFAULT 0,
  categorys TEXT
);

-- Image.id is the service's catalogue id and is no key: entries the user added are all 0.
-- A score is found by (bookid, a, no, mt); that index also gives a book's entries in order.
CREATE TABLE Image (
  id INTEGER NOT NULL DEFAULT 0,
  bookid INTEGER NOT NULL,
  n TEXT NOT NULL DEFAULT '',
  key TEXT NOT NULL DEFAULT '',
  no INTEGER NOT NULL,
  mt TEXT NOT NULL DEFAULT '',
  a INTEGER NOT NULL DEFAULT 0,
  gid INTEGER NOT NULL DEFAULT 0,
  bid INTEGER NOT NULL DEFAULT 0,
  numberofstrokes INTEGER,
  firstletter TEXT,
  category TEXT,
  remark TEXT,
  ts INTEGER NOT NULL DEFAULT 0,
  fs INTEGER NOT NULL DEFAULT 0,
  ip TEXT,
  gp TEXT,
  bp TEXT,
  rp TEXT
);
CREATE INDEX ImageIdentity ON Image(bookid, a, no, mt);
CREATE INDEX ImageCatalogueId ON Image(id);
CREATE INDEX ImageKey ON Image(key);
