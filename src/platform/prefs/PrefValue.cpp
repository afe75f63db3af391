/*
 * Turns a kind code into a word for log lines; unlisted codes give "unknown".
 */
#include "platform/prefs/PrefValue.h"

namespace tv {

const char* PrefKindName(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int: return "int";
    case PrefKind::Float: return "float";
    case PrefKind::String: return "string";
    }
    return "unknown";
}

} // namespace tv
