velmora_add_fuzz_target(NAME custom_book_category
  SOURCES app/core/json_fields.cpp app/core/logger.cpp app/core/path_names.cpp app/library/catalogue_index.cpp
          app/library/custom_book_names.cpp app/library/model/result_row.cpp app/library/model/song.cpp
          app/library/model/song_book.cpp)
