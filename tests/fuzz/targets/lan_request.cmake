velmora_add_fuzz_target(NAME lan_request SOURCES app/transfer/lan_multipart_parser.cpp app/transfer/lan_request_reader.cpp)
