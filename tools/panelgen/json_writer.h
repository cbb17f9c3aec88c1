#pragma once
// A small JSON tree that keeps member order and prints numbers in their
// shortest round-trip form, so the layout document is byte-for-byte
// reproducible.

#include <string>
#include <utility>
#include <vector>

namespace panelgen {

struct Json {
    enum class Type { number, string, boolean, array, object } type = Type::object;
    double number = 0;
    std::string text;
    bool flag = false;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    static Json num(double v) { Json j; j.type = Type::number; j.number = v; return j; }
    static Json str(std::string s) { Json j; j.type = Type::string; j.text = std::move(s); return j; }
    static Json boolean(bool b) { Json j; j.type = Type::boolean; j.flag = b; return j; }
    static Json array() { Json j; j.type = Type::array; return j; }
    static Json object() { return Json {}; }

    Json& set(const std::string& key, Json value) { members.emplace_back(key, std::move(value)); return *this; }
    Json& push(Json value) { items.push_back(std::move(value)); return *this; }

    // Objects deeper than `inlineDepth` are printed on one line.
    std::string dump(int inlineDepth = 2) const;
};

} // namespace panelgen
