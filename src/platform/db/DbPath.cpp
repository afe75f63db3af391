/*
 * Checks, parses and prints the key paths that address nodes in the tree. Paths come from a list
 * of keys, from a URL target or by adding one key to an existing path, and each way runs the same
 * key check and depth limit, so a path that exists can be printed without checking again. URL text
 * is split at slashes first and decoded after, and printing reverses this by encoding each key on
 * its own.
 */
#include "platform/db/DbPath.h"

namespace tv {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 if it is not a well-formed one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead < 0x80) return 1;
    // Leads C0 and C1 are left out because they could only start overlong forms. Each branch keeps
    // the lead's payload bits and the smallest code point that needs this length.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1Fu; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0Fu; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07u; minimum = 0x10000; }
    else return 0;
    // Guards the reads below when the text ends in the middle of a sequence.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Catches what the lead byte alone can't show: E0 80 80 decodes to 0, below 0x800, and ED A0
    // 80 decodes to the surrogate D800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SetProblem(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}

} // namespace

std::optional<std::string> DbPath::KeyProblem(std::string_view key) {
    if (key.empty()) return "empty key";
    if (key.size() > kMaxKeyBytes) return "key over 768 bytes";
    // Advances by whole sequences, so the character tests see only lead bytes and never a
    // continuation byte.
    for (std::size_t i = 0; i < key.size();) {
        const char c = key[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "key contains a control character";
        switch (c) {
        case '.': case '$': case '#': case '[': case ']': case '/':
            return std::string("key contains '") + c + "'";
        default: break;
        }
        const std::size_t length = Utf8SequenceLength(key, i);
        if (length == 0) return "key is not UTF-8";
        // C1 controls (U+0080-U+009F) are control characters too.
        if (length == 2 && u == 0xC2 && static_cast<unsigned char>(key[i + 1]) < 0xA0)
            return "key contains a control character";
        i += length;
    }
    return std::nullopt;
}

std::optional<DbPath> DbPath::FromKeys(const std::vector<std::string>& keys, std::string* problem) {
    // Depth is checked before the keys, so an overlong list is refused without scanning them.
    if (keys.size() > kMaxDepth) {
        SetProblem(problem, "path deeper than 32 keys");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (auto bad = KeyProblem(keys[i])) {
            // Positions in messages count from 1.
            SetProblem(problem, *bad + " at key " + std::to_string(i + 1));
            return std::nullopt;
        }
    }
    DbPath path;
    path.keys_ = keys;
    return path;
}

std::optional<DbPath> DbPath::FromUrl(std::string_view target, std::string* problem) {
    constexpr std::string_view kSuffix = ".json";
    // The size test also ensures that the slash and the suffix don't overlap; the shortest target
    // accepted is "/.json".
    if (target.empty() || target.front() != '/' || target.size() < 1 + kSuffix.size() ||
        target.substr(target.size() - kSuffix.size()) != kSuffix) {
        SetProblem(problem, "path must be /<keys>.json");
        return std::nullopt;
    }
    std::string_view body = target.substr(1, target.size() - 1 - kSuffix.size());
    std::vector<std::string> keys;
    // An empty body is the root, with no keys. Without this test the loop would add one empty key,
    // which is refused.
    if (!body.empty()) {
        std::size_t start = 0;
        // Runs once more after the last slash, so "a//b" and "a/" both yield an empty key, and
        // FromKeys rejects it.
        while (true) {
            const std::size_t slash = body.find('/', start);
            const std::string_view raw = body.substr(start, slash == std::string_view::npos
                                                                ? std::string_view::npos
                                                                : slash - start);
            // Decoding after the split keeps an escaped slash (%2F) inside its key, where the key
            // check refuses it, instead of making two keys.
            auto decoded = PercentDecode(raw);
            if (!decoded) {
                SetProblem(problem, "broken percent escape at key " + std::to_string(keys.size() + 1));
                return std::nullopt;
            }
            keys.push_back(std::move(*decoded));
            // Stops early, so a target with very many slashes doesn't build a long list first.
            if (keys.size() > kMaxDepth) {
                SetProblem(problem, "path deeper than 32 keys");
                return std::nullopt;
            }
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
    }
    return FromKeys(keys, problem);
}

std::optional<DbPath> DbPath::Child(std::string_view key) const {
    // A path already at the depth limit can't grow, however good the key is.
    if (KeyProblem(key) || keys_.size() >= kMaxDepth) return std::nullopt;
    DbPath child = *this;
    child.keys_.emplace_back(key);
    return child;
}

std::string DbPath::ToUrl() const {
    std::string url;
    for (const auto& key : keys_) url += "/" + PercentEncode(key);
    // The root has no keys to supply a slash, so it gets one here and becomes "/.json".
    return (url.empty() ? std::string("/") : url) + ".json";
}

std::string DbPath::ToString() const {
    std::string text;
    // Joins the keys unescaped, for messages; the root gives an empty string.
    for (std::size_t i = 0; i < keys_.size(); ++i) text += (i ? "/" : "") + keys_[i];
    return text;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up give a valid index into the hex digits.
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: "%4" fails here, while "%41" passes and gives 4 * 16 + 1 =
        // 65, "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop itself steps past the percent sign.
        i += 2;
    }
    return out;
}

} // namespace tv
