-- The user's own data "personal.db", shipped empty: followed books, favourites, browse history.
CREATE TABLE Book (
  BookId INTEGER NOT NULL,
  IsFavorite INTEGER NOT NULL DEFAULT 0,
  OrderIndex INTEGER NOT NULL DEFAULT 99,
  ts INTEGER NOT NULL DEFAULT 0
);

-- id is assigned by SQLite: the inserts leave it out.
CREATE TABLE FavoriteImage (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ImageId INTEGER NOT NULL DEFAULT 0,
  ImageCode TEXT,
  CollectionId INTEGER NOT NULL DEFAULT 0,
  IsDeleted INTEGER NOT NULL DEFAULT 0,
  lt INTEGER NOT NULL DEFAULT 0,
  ut INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE History (
  bn TEXT NOT NULL DEFAULT '',
  n TEXT NOT NULL DEFAULT '',
  no INTEGER NOT NULL DEFAULT 0,
  mt TEXT NOT NULL DEFAULT '',
  a INTEGER NOT NULL DEFAULT 0,
  t TEXT NOT NULL DEFAULT '',
  ts INTEGER NOT NULL DEFAULT 0
);
