velmora_add_fuzz_target(NAME preferences_files SOURCES app/core/preferences_text.cpp app/core/bounded_json.cpp)
