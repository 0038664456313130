/*
 * Applies the quoting rules of CSV in both directions, one field at a time when writing and one
 * line in a single pass when reading.
 */
#include "results/csv.h"

namespace kelvane {

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::optional<std::vector<std::string>> SplitCsv(const std::string& line) {
    // An empty line gives one empty field, and a,,b gives three.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            // A quote after other text in an unquoted field lands here and is kept as it stands.
            fields.back() += c;
        }
    }
    if (quoted)
        return std::nullopt;
    return fields;
}

}  // namespace kelvane
