// A small strict JSON reader for the tests: enough to check that a trace line is valid JSON and to read
// its fields in order.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Turns the text of one JSON value into a tree of nodes, each tagged with its kind and holding its
// data in the field that fits. Parse sets a reader over the text, and Value picks the method for
// the next form from its first character; arrays and objects call back into Value for their
// children. The methods share one position that only moves forward. A false from a value method
// goes straight up and ends the parse, leaving the output partly filled. Give each parse a fresh
// node, since lists and strings are appended to without being cleared.
struct JsonValue {
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool boolean = false;
    bool integral = false;  // a number written without fraction or exponent
    // Set only when integral is true; strtoll clamps a number too large for 64 bits to the nearest
    // limit.
    int64_t integer = 0;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in written order

    // Searches in written order, so the first of two equal keys wins. Gives null for a missing key
    // and also for a value that is not an object, whose members are empty. The pointer holds only
    // while members is left unchanged.
    const JsonValue* Find(std::string_view key) const {
        for (const auto& [name, value] : members) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
    // The member's integer, or a sentinel that fails any sensible comparison when it is missing.
    int64_t Int(std::string_view key) const {
        const JsonValue* v = Find(key);
        // A member written 5.0 or 5e0 is not integral, so it gives the sentinel too, as does the
        // string "5".
        return v && v->kind == NUMBER && v->integral ? v->integer : INT64_MIN;
    }
};

class JsonReader {
public:
    // False when `text` is not exactly one JSON value (surrounding spaces allowed).
    static bool Parse(std::string_view text, JsonValue* out) {
        JsonReader reader(text);
        reader.Space();
        if (!reader.Value(out, 0)) {
            return false;
        }
        reader.Space();
        // Text left over fails the parse: "1 2" is refused although its first value reads well.
        return reader.pos_ == text.size();
    }

private:
    explicit JsonReader(std::string_view text) : s_(text) {}

    void Space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Moves on only when the character matches, so a failed try leaves the position where it was
    // and the caller can try another character.
    bool Eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (s_.substr(pos_, w.size()) == w) {
            pos_ += w.size();
            return true;
        }
        return false;
    }
    bool Value(JsonValue* out, int depth) {
        // The outermost value has depth 0, so 65 nested empty arrays pass and a 66th level fails,
        // which bounds the recursion.
        if (depth > 64 || pos_ >= s_.size()) {
            return false;
        }
        char c = s_[pos_];
        if (c == '{') {
            return Object(out, depth);
        }
        if (c == '[') {
            return Array(out, depth);
        }
        if (c == '"') {
            out->kind = JsonValue::STRING;
            return String(&out->text);
        }
        // Word does not look past its match: "truex" counts as true here, and the x left over then
        // fails the caller.
        if (Word("true")) {
            out->kind = JsonValue::BOOL;
            out->boolean = true;
            return true;
        }
        if (Word("false")) {
            out->kind = JsonValue::BOOL;
            // The flag is not written, so the result relies on the node's initial false.
            return true;
        }
        if (Word("null")) {
            out->kind = JsonValue::NUL;
            return true;
        }
        return Number(out);
    }
    bool Number(JsonValue* out) {
        size_t start = pos_;
        Eat('-');
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') {
            return false;
        }
        if (s_[pos_] == '0' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9') {
            return false;  // no leading zeros
        }
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            ++pos_;
        }
        bool integral = true;
        if (Eat('.')) {
            integral = false;
            if (!Digits()) {
                return false;
            }
        }
        if (Eat('e') || Eat('E')) {
            integral = false;
            if (!Eat('+')) {
                Eat('-');
            }
            if (!Digits()) {
                return false;
            }
        }
        // The view has no terminating zero where the number ends, and strtod and strtoll need one,
        // hence the copy.
        std::string token(s_.substr(start, pos_ - start));
        out->kind = JsonValue::NUMBER;
        out->integral = integral;
        out->number = std::strtod(token.c_str(), nullptr);
        if (integral) {
            out->integer = std::strtoll(token.c_str(), nullptr, 10);
        }
        return true;
    }
    bool Digits() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            ++pos_;
        }
        return pos_ > start;
    }
    bool String(std::string* out) {
        if (!Eat('"')) {
            return false;
        }
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (pos_ >= s_.size()) {
                    return false;
                }
                char e = s_[pos_++];
                switch (e) {
                case '"':
                case '\\':
                case '/': out->push_back(e); break;
                case 'b': out->push_back('\b'); break;
                case 'f': out->push_back('\f'); break;
                case 'n': out->push_back('\n'); break;
                case 'r': out->push_back('\r'); break;
                case 't': out->push_back('\t'); break;
                case 'u':
                    if (pos_ + 4 > s_.size()) {
                        return false;
                    }
                    pos_ += 4;
                    out->push_back('?');
                    break;
                default: return false;
                }
                continue;
            }
            out->push_back(c);
        }
        return false;
    }
    bool Array(JsonValue* out, int depth) {
        out->kind = JsonValue::ARRAY;
        Eat('[');
        Space();
        if (Eat(']')) {
            return true;
        }
        for (;;) {
            Space();
            // The child is added first and filled in place. Its address stays good during the call
            // because the recursion adds only to the child's own lists, not to this one.
            out->items.emplace_back();
            if (!Value(&out->items.back(), depth + 1)) {
                return false;
            }
            Space();
            if (Eat(']')) {
                return true;
            }
            // A comma must be followed by another value: in "[1,]" the next Value meets ']' and
            // Number refuses it.
            if (!Eat(',')) {
                return false;
            }
        }
    }
    bool Object(JsonValue* out, int depth) {
        out->kind = JsonValue::OBJECT;
        Eat('{');
        Space();
        if (Eat('}')) {
            return true;
        }
        for (;;) {
            Space();
            std::string key;
            if (!String(&key)) {
                return false;
            }
            Space();
            if (!Eat(':')) {
                return false;
            }
            Space();
            // Equal keys are not merged; both members are kept in written order.
            out->members.emplace_back(std::move(key), JsonValue());
            if (!Value(&out->members.back().second, depth + 1)) {
                return false;
            }
            Space();
            if (Eat('}')) {
                return true;
            }
            if (!Eat(',')) {
                return false;
            }
        }
    }

    // A view, not a copy: the text must outlive the reader, which exists only within Parse.
    std::string_view s_;
    size_t pos_ = 0;
};
