velmora_add_fuzz_target(NAME webdav_multistatus
  SOURCES app/core/logger.cpp app/core/path_names.cpp app/transfer/webdav_multistatus.cpp)
