/*
 * Reads typed values from a byte span, moving offset_ forward as it goes. A value is a one-byte
 * type code, then its data, with a two-byte length or count in front of the data when the size
 * varies. Begin checks the code, Length the count and Take the bounds. The first failure is kept
 * in error_ and makes later reads return false, so callers can read a run of fields and check once
 * at the end.
 */
#include "platform/net/WireReader.h"

#include <cstring>

namespace tv {

// Later failures are ignored, as they usually only follow from the first one.
void WireReader::Fail(std::string_view field, std::string_view why) {
    if (Failed()) return;
    error_ = "field \"" + std::string(field) + "\": " + std::string(why);
}

// Closes a run of reads: false if any field failed, and also if bytes remain. With 12 bytes and
// offset_ at 10 the error says 2 bytes are left.
bool WireReader::ExpectEnd(std::string_view what) {
    if (Failed()) return false;
    if (AtEnd()) return true;
    error_ = std::string(what) + ": " + std::to_string(bytes_.size() - offset_) + " bytes left after the last field";
    return false;
}

bool WireReader::Take(std::string_view field, void* out, std::size_t size) {
    if (Failed()) return false;
    // offset_ never passes the end, so this subtraction cannot wrap, whereas offset_ + size could
    // for a huge size.
    if (bytes_.size() - offset_ < size) {
        Fail(field, "the message ends early");
        return false;
    }
    std::memcpy(out, bytes_.data() + offset_, size);
    offset_ += size;
    return true;
}

bool WireReader::Begin(std::string_view field, WireType type) {
    std::uint8_t code = 0;
    if (!Take(field, &code, 1)) return false;
    // The code is already consumed on a mismatch, but the reader has failed by then and reads no
    // further.
    if (code != static_cast<std::uint8_t>(type)) {
        Fail(field, "expected " + std::string(WireTypeName(static_cast<std::uint8_t>(type))) + ", found " +
                        std::string(WireTypeName(code)) + " (code " + std::to_string(code) + ")");
        return false;
    }
    return true;
}

// The length takes two bytes, so it is 65535 at most even before the caller's limit applies. The
// string "abc" is 6 bytes on the wire: code, length 3, three characters.
bool WireReader::Length(std::string_view field, std::size_t limit, std::size_t& out) {
    std::uint16_t length = 0;
    if (!Take(field, &length, sizeof length)) return false;
    if (length > limit) {
        Fail(field, "length " + std::to_string(length) + " is over the limit of " + std::to_string(limit));
        return false;
    }
    out = length;
    return true;
}

bool WireReader::Bool(std::string_view field, bool& out) {
    std::uint8_t value = 0;
    if (!Begin(field, WireType::Bool) || !Take(field, &value, 1)) return false;
    // Refusing 2 to 255 leaves each bool exactly one encoding.
    if (value > 1) {
        Fail(field, "a bool is 0 or 1, found " + std::to_string(value));
        return false;
    }
    out = value == 1;
    return true;
}

bool WireReader::Int(std::string_view field, std::int32_t& out) {
    return Begin(field, WireType::Int) && Take(field, &out, sizeof out);
}

bool WireReader::Float(std::string_view field, float& out) {
    return Begin(field, WireType::Float) && Take(field, &out, sizeof out);
}

bool WireReader::Double(std::string_view field, double& out) {
    return Begin(field, WireType::Double) && Take(field, &out, sizeof out);
}

bool WireReader::String(std::string_view field, std::string& out) {
    std::size_t length = 0;
    if (!Begin(field, WireType::String) || !Length(field, limits_.stringBytes, length)) return false;
    if (bytes_.size() - offset_ < length) {
        Fail(field, "the message ends early");
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
    offset_ += length;
    return true;
}

// One code covers all three floats, 13 bytes together. NaN and infinity pass here; FinitePose in
// NetMessages.cpp looks for them.
bool WireReader::Vector3(std::string_view field, std::array<float, 3>& out) {
    return Begin(field, WireType::Vector3) && Take(field, out.data(), sizeof(float) * 3);
}

bool WireReader::Quaternion(std::string_view field, std::array<float, 4>& out) {
    return Begin(field, WireType::Quaternion) && Take(field, out.data(), sizeof(float) * 4);
}

bool WireReader::IntArray(std::string_view field, std::vector<std::int32_t>& out) {
    std::size_t count = 0;
    if (!Begin(field, WireType::IntArray) || !Length(field, limits_.arrayItems, count)) return false;
    // Compared before the resize, so a large count in a short message allocates nothing. Dividing
    // rounds down: 10 bytes left hold 2 items, so a count of 3 is refused.
    if ((bytes_.size() - offset_) / sizeof(std::int32_t) < count) {
        Fail(field, "the message ends early");
        return false;
    }
    out.resize(count);
    return Take(field, out.data(), count * sizeof(std::int32_t));
}

bool WireReader::Bytes(std::string_view field, std::vector<std::uint8_t>& out) {
    std::size_t length = 0;
    if (!Begin(field, WireType::Bytes) || !Length(field, limits_.bytes, length)) return false;
    // The range below is built straight from offset_ without Take, so the bounds have to be
    // checked here.
    if (bytes_.size() - offset_ < length) {
        Fail(field, "the message ends early");
        return false;
    }
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + length));
    offset_ += length;
    return true;
}

} // namespace tv

namespace tv {

// Works in two passes: the first checks every length and bound without storing, the second goes
// back and copies. A malformed array therefore leaves out untouched.
bool WireReader::StringArray(std::string_view field, std::vector<std::string>& out) {
    const std::size_t start = offset_;
    if (!SkipStringArray(field)) return false;
    // Checked whole above, so the second pass only copies.
    offset_ = start + 1;
    std::uint16_t count = 0;
    Take(field, &count, sizeof count);
    out.resize(count);
    for (auto& text : out) {
        std::uint16_t length = 0;
        Take(field, &length, sizeof length);
        text.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
        offset_ += length;
    }
    return true;
}

// The strings inside carry a length but no type code of their own: {"a", "bc"} takes 1 + 2 + 3 + 4
// = 10 bytes. Each length is checked, so offset_ ends exactly behind the last string.
bool WireReader::SkipStringArray(std::string_view field) {
    std::size_t count = 0;
    if (!Begin(field, WireType::StringArray) || !Length(field, limits_.arrayItems, count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t length = 0;
        if (!Length(field, limits_.stringBytes, length)) return false;
        if (bytes_.size() - offset_ < length) {
            Fail(field, "the message ends early");
            return false;
        }
        offset_ += length;
    }
    return true;
}

} // namespace tv

namespace tv {

// Steps over one value of whatever type comes next, applying the same limits as a real read.
bool WireReader::SkipValue(std::string_view field) {
    if (Failed()) return false;
    if (offset_ >= bytes_.size()) {
        Fail(field, "the message ends early");
        return false;
    }
    // Only peeked at, because Bool and SkipStringArray consume the code themselves through Begin;
    // the other cases step past it on their own.
    const std::uint8_t code = bytes_[offset_];
    // A sized value: the length behind the code, checked against its limit, times the item size.
    const auto sized = [&](std::size_t limit, std::size_t itemSize, std::size_t& size) {
        ++offset_;
        std::size_t count = 0;
        if (!Length(field, limit, count)) return false;
        // Cannot overflow: at most 65535 items of 4 bytes.
        size = count * itemSize;
        return true;
    };
    std::size_t size = 0;
    switch (static_cast<WireType>(code)) {
    case WireType::Bool: {
        bool value = false;
        // Read rather than skipped, so a byte other than 0 or 1 fails here too.
        return Bool(field, value);
    }
    case WireType::StringArray: return SkipStringArray(field);
    case WireType::Int:
    case WireType::Float: size = 4, ++offset_; break;
    case WireType::Double: size = 8, ++offset_; break;
    case WireType::Vector3: size = 12, ++offset_; break;
    case WireType::Quaternion: size = 16, ++offset_; break;
    case WireType::String:
        if (!sized(limits_.stringBytes, 1, size)) return false;
        break;
    case WireType::Bytes:
        if (!sized(limits_.bytes, 1, size)) return false;
        break;
    case WireType::IntArray:
        if (!sized(limits_.arrayItems, sizeof(std::int32_t), size)) return false;
        break;
    // An unknown code gives no size, so there is no way to find where the next value starts.
    default:
        Fail(field, "found " + std::string(WireTypeName(code)) + " (code " + std::to_string(code) + ")");
        return false;
    }
    // By now offset_ is behind the code and any length, so size counts only the data still to
    // pass.
    if (bytes_.size() - offset_ < size) {
        Fail(field, "the message ends early");
        return false;
    }
    offset_ += size;
    return true;
}

} // namespace tv
