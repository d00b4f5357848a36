velmora_add_fuzz_target(NAME lrc SOURCES app/songs/lrc_parser.cpp)
