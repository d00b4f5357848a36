// The depth-bounded JSON reader of replies and stored texts: it either answers a value nested
// within its limit or an error, never accepts what is not JSON, and what it accepts writes back
// and reads again as the same value.
#include "app/core/bounded_json.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <vector>

namespace {
using Json = nlohmann::ordered_json;

bool allNumbersFinite(const Json& value)
{
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* item = pending.back();
        pending.pop_back();
        if (item->is_number_float() && !std::isfinite(item->get<double>()))
            return false;
        if (item->is_structured()) {
            for (const Json& child : *item)
                pending.push_back(&child);
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kSmallLimit = 8;
    const auto bounded = parseBoundedJson(bytes);
    const auto shallow = parseBoundedJson(bytes, nullptr, kSmallLimit);

    // The reference: the library's own reader, which builds without recursion; the inputs are
    // short enough for its values to be destroyed safely.
    std::optional<Json> reference;
    if (Json::accept(bytes.constBegin(), bytes.constEnd()))
        reference = Json::parse(bytes.constBegin(), bytes.constEnd());
    const bool readable = reference && allNumbersFinite(*reference);
    const int depth = reference ? jsonDepth(*reference) : 0;

    FUZZ_CHECK(bounded.has_value() == (readable && depth <= kJsonDepthLimit));
    FUZZ_CHECK(shallow.has_value() == (readable && depth <= kSmallLimit));
    if (!bounded)
        return 0;
    FUZZ_CHECK(*bounded == *reference);
    FUZZ_CHECK(jsonDepth(*bounded) <= kJsonDepthLimit);
    if (shallow)
        FUZZ_CHECK(*shallow == *bounded);

    // Written back, it reads as itself, and writing that again gives the same text.
    const QByteArray written = QByteArray::fromStdString(bounded->dump());
    QString error;
    const auto again = parseBoundedJson(written, &error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *bounded);
    FUZZ_CHECK(QByteArray::fromStdString(again->dump()) == written);
    return 0;
}
