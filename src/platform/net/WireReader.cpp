#include "platform/net/WireReader.h"

#include <cstring>

namespace tv {

void WireReader::Fail(std::string_view field, std::string_view why) {
    if (Failed()) return;
    error_ = "field \"" + std::string(field) + "\": " + std::string(why);
}

bool WireReader::ExpectEnd(std::string_view what) {
    if (Failed()) return false;
    if (AtEnd()) return true;
    error_ = std::string(what) + ": " + std::to_string(bytes_.size() - offset_) + " bytes left after the last field";
    return false;
}

bool WireReader::Take(std::string_view field, void* out, std::size_t size) {
    if (Failed()) return false;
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
    if (code != static_cast<std::uint8_t>(type)) {
        Fail(field, "expected " + std::string(WireTypeName(static_cast<std::uint8_t>(type))) + ", found " +
                        std::string(WireTypeName(code)) + " (code " + std::to_string(code) + ")");
        return false;
    }
    return true;
}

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
    if (!Begin(field, WireType::String) || !Length(field, kMaxStringBytes, length)) return false;
    if (bytes_.size() - offset_ < length) {
        Fail(field, "the message ends early");
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
    offset_ += length;
    return true;
}

bool WireReader::Vector3(std::string_view field, std::array<float, 3>& out) {
    return Begin(field, WireType::Vector3) && Take(field, out.data(), sizeof(float) * 3);
}

bool WireReader::Quaternion(std::string_view field, std::array<float, 4>& out) {
    return Begin(field, WireType::Quaternion) && Take(field, out.data(), sizeof(float) * 4);
}

bool WireReader::IntArray(std::string_view field, std::vector<std::int32_t>& out) {
    std::size_t count = 0;
    if (!Begin(field, WireType::IntArray) || !Length(field, kMaxArrayItems, count)) return false;
    if ((bytes_.size() - offset_) / sizeof(std::int32_t) < count) {
        Fail(field, "the message ends early");
        return false;
    }
    out.resize(count);
    return Take(field, out.data(), count * sizeof(std::int32_t));
}

bool WireReader::Bytes(std::string_view field, std::vector<std::uint8_t>& out) {
    std::size_t length = 0;
    if (!Begin(field, WireType::Bytes) || !Length(field, kMaxBytes, length)) return false;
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

bool WireReader::SkipStringArray(std::string_view field) {
    std::size_t count = 0;
    if (!Begin(field, WireType::StringArray) || !Length(field, kMaxArrayItems, count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t length = 0;
        if (!Length(field, kMaxStringBytes, length)) return false;
        if (bytes_.size() - offset_ < length) {
            Fail(field, "the message ends early");
            return false;
        }
        offset_ += length;
    }
    return true;
}

} // namespace tv
