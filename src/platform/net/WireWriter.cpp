/*
 * Appends typed values to one growing byte buffer: a write puts down the type code, then a 16-bit
 * count where the size varies, then the raw bytes. No field names are written, so the order of
 * calls is the whole structure of the stream and a reader must ask for the same types in the same
 * order. Input over the limits is cut without telling the caller.
 */
#include "platform/net/WireWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tv {

// Raw copies numbers straight from memory, so a big-endian machine would write them reversed; the
// build stops there instead.
static_assert(std::endian::native == std::endian::little, "the wire format is written as the machine's bytes");

void WireWriter::Raw(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
}

// Used for counts inside a value, hence no type code of its own.
void WireWriter::U16(std::uint16_t value) { Raw(&value, sizeof value); }

void WireWriter::Bool(bool value) {
    Type(WireType::Bool);
    bytes_.push_back(value ? 1 : 0);
}

void WireWriter::Int(std::int32_t value) {
    Type(WireType::Int);
    Raw(&value, sizeof value);
}

void WireWriter::Float(float value) {
    Type(WireType::Float);
    Raw(&value, sizeof value);
}

void WireWriter::Double(double value) {
    Type(WireType::Double);
    Raw(&value, sizeof value);
}

void WireWriter::String(std::string_view text) {
    Type(WireType::String);
    // Cut before the length is written, so prefix and bytes agree: 1500 bytes go out as length
    // 1024 and the first 1024 bytes. The limits must stay within 65535 or the cast would lose
    // bits.
    const auto size = std::min(text.size(), kMaxStringBytes);
    U16(static_cast<std::uint16_t>(size));
    Raw(text.data(), size);
}

void WireWriter::Vector3(const std::array<float, 3>& value) {
    Type(WireType::Vector3);
    Raw(value.data(), sizeof(float) * 3);
}

void WireWriter::Quaternion(const std::array<float, 4>& value) {
    Type(WireType::Quaternion);
    Raw(value.data(), sizeof(float) * 4);
}

void WireWriter::IntArray(std::span<const std::int32_t> values) {
    Type(WireType::IntArray);
    const auto count = std::min(values.size(), kMaxArrayItems);
    U16(static_cast<std::uint16_t>(count));
    Raw(values.data(), count * sizeof(std::int32_t));
}

void WireWriter::StringArray(std::span<const std::string> texts) {
    Type(WireType::StringArray);
    const auto count = std::min(texts.size(), kMaxArrayItems);
    U16(static_cast<std::uint16_t>(count));
    // Items carry a length but no type code: one text "ab" gives 10, 1 0, 2 0, then its two bytes.
    for (std::size_t i = 0; i < count; ++i) {
        const auto size = std::min(texts[i].size(), kMaxStringBytes);
        U16(static_cast<std::uint16_t>(size));
        Raw(texts[i].data(), size);
    }
}

void WireWriter::Bytes(std::span<const std::uint8_t> data) {
    Type(WireType::Bytes);
    const auto size = std::min(data.size(), kMaxBytes);
    U16(static_cast<std::uint16_t>(size));
    Raw(data.data(), size);
}

std::string_view WireTypeName(std::uint8_t code) {
    switch (static_cast<WireType>(code)) {
    case WireType::Bool: return "bool";
    case WireType::Int: return "int";
    case WireType::Float: return "float";
    case WireType::Double: return "double";
    case WireType::String: return "string";
    case WireType::Vector3: return "vector3";
    case WireType::Quaternion: return "quaternion";
    case WireType::IntArray: return "int array";
    case WireType::Bytes: return "bytes";
    case WireType::StringArray: return "string array";
    }
    return "unknown type";
}

} // namespace tv
