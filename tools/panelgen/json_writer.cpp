/*
 * Prints a Json tree as indented text by a recursive walk that carries the depth. An array or
 * object at or below inlineDepth, or at depth 2 or more holding only scalars, goes on one line
 * with ", " between elements. Others put each element on its own line, indented two spaces per
 * level, with the closing bracket at the parent's indent. Numbers take std::to_chars' shortest
 * round-trip form, and strings escape quotes, backslashes and control bytes.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>

namespace panelgen {

namespace {

void writeNumber(std::string& out, double v)
{
    // -0.0 compares equal to 0.0, so this assignment swaps it for positive zero before formatting.
    if (v == 0.0)
        v = 0.0; // no "-0"
    char buffer[64];
    // With no format argument, to_chars writes the shortest text that reads back as the same
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    out.append(buffer, result.ptr);
}

void writeString(std::string& out, const std::string& s)
{
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    out += '"';
}

// True when no direct item or member is an array or object; an empty container also counts as all
// scalar.
bool allScalar(const Json& j)
{
    for (const auto& i : j.items)
        if (i.type == Json::Type::array || i.type == Json::Type::object)
            return false;
    for (const auto& m : j.members)
        if (m.second.type == Json::Type::array || m.second.type == Json::Type::object)
            return false;
    return true;
}

void write(std::string& out, const Json& j, int depth, int inlineDepth)
{
    // With the default inlineDepth of 2, every container at depth 2 is already inline, so the
    // allScalar test only matters for a larger inlineDepth. With inlineDepth 3, a depth-2 array of
    // numbers prints as "[1, 2]", while a depth-2 object holding an array breaks onto lines.
    const bool inlineHere = depth >= inlineDepth || (depth >= 2 && allScalar(j));
    const std::string pad(static_cast<size_t>(2 * (depth + 1)), ' ');
    const std::string closePad(static_cast<size_t>(2 * depth), ' ');
    switch (j.type) {
    case Json::Type::number: writeNumber(out, j.number); break;
    case Json::Type::string: writeString(out, j.text); break;
    case Json::Type::boolean: out += j.flag ? "true" : "false"; break;
    case Json::Type::array:
        // Empty containers print as [] or {} at any depth.
        if (j.items.empty()) { out += "[]"; break; }
        out += '[';
        for (size_t i = 0; i < j.items.size(); ++i) {
            out += i == 0 ? "" : ",";
            // The comma follows the previous element directly; then comes either a newline and the
            // child indent, or, inline, a single space.
            if (!inlineHere) { out += '\n'; out += pad; } else if (i > 0) out += ' ';
            write(out, j.items[i], depth + 1, inlineDepth);
        }
        if (!inlineHere) { out += '\n'; out += closePad; }
        out += ']';
        break;
    case Json::Type::object:
        if (j.members.empty()) { out += "{}"; break; }
        out += '{';
        for (size_t i = 0; i < j.members.size(); ++i) {
            out += i == 0 ? "" : ",";
            if (!inlineHere) { out += '\n'; out += pad; } else if (i > 0) out += ' ';
            writeString(out, j.members[i].first);
            out += ": ";
            write(out, j.members[i].second, depth + 1, inlineDepth);
        }
        if (!inlineHere) { out += '\n'; out += closePad; }
        out += '}';
        break;
    }
}

} // namespace

std::string Json::dump(int inlineDepth) const
{
    std::string out;
    write(out, *this, 0, inlineDepth);
    // The text always ends with a newline.
    out += '\n';
    return out;
}

} // namespace panelgen
