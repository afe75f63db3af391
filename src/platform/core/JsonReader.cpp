/*
 * Reads JSON under size and depth limits and gives the reason for a failure as text. ReadFile
 * joins two stages: ReadText loads a regular file into memory, and Parse feeds the text to
 * nlohmann's event parser, whose events DomBuilder assembles into a tree. DomBuilder tracks its
 * position as it builds, so its messages carry a JSON path. A failure comes back as an empty
 * optional, or false from ReadText, with `error` set. Excerpt, PointerToken and At shape text for
 * messages.
 */
#include "platform/core/JsonReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {

using json = nlohmann::json;

/// Builds the document from the parser's events, keeping the path of the value being read
/// so that every failure (syntax, number range, depth) can say where it happened.
class DomBuilder {
public:
    DomBuilder(const std::string& source, std::string_view text, int maxDepth, std::string& error)
        : source_(source), text_(text), maxDepth_(maxDepth), error_(error) {}

    json root;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        keys_.back() = k;
        // Indexing creates a null member for a new key and finds the existing one for a repeated
        // key, so the last value wins: a given as 1 and then as 2 ends as 2. The value event that
        // follows fills this slot.
        slot_ = &(*stack_.back())[k];
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
        // 406 is the library's id for a number too large for a double, such as 1e999.
        if (e.id == 406) {
            Fail("number " + ShortenText(token) + " is out of range of a double (" + LineColumn(position) + ")");
        } else {
            // The library's text reads "[json.exception.parse_error.101] parse error at line 1,
            // column 5: syntax error while parsing value - ..."; keep the part after the prefix.
            std::string what = e.what();
            if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
            Fail("not valid JSON: " + ShortenText(what, 200));
        }
        return false;
    }

    /// Set when the builder itself stopped the parse (too deep).
    bool failed = false;

private:
    template <class V> bool Put(V&& v) {
        if (stack_.empty()) {
            root = json(std::forward<V>(v));
            return true;
        }
        json& top = *stack_.back();
        if (top.is_array()) top.emplace_back(std::forward<V>(v));
        else *slot_ = json(std::forward<V>(v));
        return true;
    }
    // Puts the new container into its parent first, then pushes a pointer to it. The pointer stays
    // valid because a parent gets no further entries until its open child is closed.
    bool Open(json&& empty) {
        // Only containers count: with a limit of 2, [[1]] passes and the third bracket of [[[1]]]
        // is refused.
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            Fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
            return false;
        }
        json* made = nullptr;
        if (stack_.empty()) {
            root = std::move(empty);
            made = &root;
        } else if (stack_.back()->is_array()) {
            stack_.back()->emplace_back(std::move(empty));
            made = &stack_.back()->back();
        } else {
            *slot_ = std::move(empty);
            made = slot_;
        }
        stack_.push_back(made);
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }
    // The key a/b~c is appended as /a~1b~0c, so a slash inside a key does not read as a new level.
    static void AppendToken(std::string& path, const std::string& key) {
        path += '/';
        for (char c : key) {
            if (c == '~') path += "~0";
            else if (c == '/') path += "~1";
            else path += c;
        }
    }
    /// JSON pointer of the value being read: in an array the element after the last one
    /// finished (or the unfinished one when a deeper level is open), in an object the last key.
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const json& level = *stack_[i];
            const bool inner = i + 1 < stack_.size();
            if (level.is_array()) {
                std::size_t n = level.size();
                // An open child is already stored in its parent, so its index is the last one, not
                // the next. If x is bad in [10, [20, x]], the outer array holds 2 entries and
                // gives 1, the inner holds 1 and gives 1: /1/1.
                if (inner && n > 0) --n;
                path += "/" + std::to_string(n);
            } else if (!keys_[i].empty() || level.size() > 0) {
                // An empty key still counts, because key() has made its member by then; an object
                // with no key read yet adds nothing.
                AppendToken(path, ShortenText(keys_[i]));
            }
        }
        return path.empty() ? "/" : path;
    }
    std::string LineColumn(std::size_t position) const {
        std::size_t line = 1, column = 0;
        for (std::size_t i = 0; i < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    void Fail(const std::string& what) {
        // Tells Parse that error_ already holds a message with a path, so the general one is not
        // written over it.
        failed = true;
        error_ = source_ + ": " + Path() + ": " + what;
    }

    const std::string& source_;
    std::string_view text_;
    int maxDepth_;
    std::string& error_;
    // Open containers, outermost first. keys_ runs in parallel and holds the last key of each
    // object, or an empty string for an array.
    std::vector<json*> stack_;
    std::vector<std::string> keys_;
    // Valid from key() to the value that follows. Nested objects overwrite it, which does not
    // matter because the outer object's next event is another key or its end.
    json* slot_ = nullptr;
};

// A string cut short may end inside a multi-byte character; the library would throw on it
// when writing, so such bytes are written as the replacement character instead.
std::string Quote(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// Appends compact JSON until `out` reaches the budget; it may overshoot, and Excerpt trims the
// rest. Each level adds its bracket before descending, so the recursion stays within `budget`
// levels however deep the value is.
void AppendExcerpt(const json& v, std::string& out, std::size_t budget) {
    if (out.size() >= budget) return;
    if (v.is_array() || v.is_object()) {
        const bool array = v.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (out.size() >= budget) break;
            if (!first) out += ',';
            first = false;
            if (!array) out += Quote(json(it.key().substr(0, budget))) + ":";
            AppendExcerpt(it.value(), out, budget);
        }
        if (out.size() < budget) out += array ? ']' : '}';
        return;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        out += Quote(json(s.size() > budget ? s.substr(0, budget) : s));
        return;
    }
    out += Quote(v);
}

} // namespace

std::optional<json> JsonReader::Parse(std::string_view text, const std::string& source, const Limits& limits,
                                      std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = source + ": larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    DomBuilder builder(source, text, limits.maxDepth, error);
    bool ok = false;
    try {
        // The two flags make any text after the document an error and let comments through.
        ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        // The parser reports through the builder; this only guards the library's own limits.
        error = source + ": /: not valid JSON: " + ShortenText(e.what(), 200);
        return std::nullopt;
    }
    if (!ok) {
        if (!builder.failed) error = source + ": /: not valid JSON";
        return std::nullopt;
    }
    return std::move(builder.root);
}

bool JsonReader::ReadText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                          std::string& error) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read even if the path
    // changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // An earlier failure leaves the caller's text as it was; a failure while reading leaves part
    // of the file in it.
    text.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is still held to the cap.
        if (text.size() > maxBytes) {
            error = file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    return true;
}

std::optional<json> JsonReader::ReadFile(const std::filesystem::path& file, const Limits& limits,
                                         std::string& error) {
    std::string text;
    if (!ReadText(file, limits.maxBytes, text, error)) return std::nullopt;
    return Parse(text, file.string(), limits, error);
}

std::optional<json> JsonReader::ReadObjectMember(const std::filesystem::path& file, std::string_view member,
                                                 const Limits& limits, std::string& error) {
    auto doc = ReadFile(file, limits, error);
    if (!doc) return std::nullopt;
    const auto it = doc->is_object() ? doc->find(member) : doc->end();
    if (!doc->is_object() || it == doc->end() || !it->is_object()) {
        error = file.string() + ": expected an object with a \"" + std::string(member) + "\" object";
        return std::nullopt;
    }
    return std::move(*it);
}

std::string JsonReader::Excerpt(const json& value, std::size_t maxChars) {
    // One character over the budget tells a cut value from one that just fits.
    std::string out;
    AppendExcerpt(value, out, maxChars + 1);
    // With maxChars 10, a text of 12 characters becomes its first 7 and three dots.
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

std::string JsonReader::PointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        // The tilde is escaped as well, or a key holding ~1 would read back as a slash.
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string JsonReader::At(const std::string& where, const std::string& message) {
    // A message that begins with a path is joined directly: "/race" and "/line: missing" give
    // "/race/line: missing", while a plain "missing" gives "/race: missing".
    return where + (message.starts_with('/') ? message : ": " + message);
}

} // namespace tv
