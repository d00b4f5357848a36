velmora_add_fuzz_target(NAME score_file_name SOURCES app/transfer/score_file_name.cpp)
