#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Parses a JSON text whose arrays and objects nest at most kJsonDepthLimit deep. The depth is
// checked while reading, before any value is built: copying or destroying a value nested tens of
// thousands deep recurses once per level and ends the program.
inline constexpr int kJsonDepthLimit = 512;

std::optional<nlohmann::ordered_json> parseBoundedJson(const QByteArray& bytes, QString* error = nullptr,
                                                       int depthLimit = kJsonDepthLimit);

// How deep arrays and objects nest in a value (a scalar is 0, "[]" is 1), measured without
// recursion so that a value too deep to copy can still be measured and refused.
int jsonDepth(const nlohmann::ordered_json& value);
