velmora_add_fuzz_target(NAME bounded_json SOURCES app/core/bounded_json.cpp)
