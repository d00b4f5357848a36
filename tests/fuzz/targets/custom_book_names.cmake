velmora_add_fuzz_target(NAME custom_book_names
  SOURCES app/core/logger.cpp app/core/path_names.cpp app/library/custom_book_names.cpp)
