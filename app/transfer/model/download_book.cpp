/*
 * Builds a book from JSON by reading all four texts before one check, so a failure returns nullopt
 * and the user's three choices start out false.
 */
#include "app/transfer/model/download_book.h"

#include "app/core/json_fields.h"

std::optional<DownloadBook> DownloadBook::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    DownloadBook book;
    book.bookName = fields.requiredText("bookName");
    book.bSize = fields.requiredText("bSize");
    book.gSize = fields.requiredText("gSize");
    book.pSize = fields.requiredText("pSize");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return book;
}
