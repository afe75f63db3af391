#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tv {

/// Shared blocks of an object-tree file, so parts that repeat (a car's four wheels) are
/// written once. The root may hold
///   "blocks": { "<name>": <node>, ... }
/// and any entry of a "children" array (at any depth, blocks included) may then read
///   { "block": "<name>", "<key>": value, ..., "set": { "<JSON pointer>": value, ... } }
/// which becomes a copy of the named block (itself expanded first, so one block can build
/// on another), then each other key replaces that key of the copy's node, then each "set"
/// entry replaces the value at that pointer inside the copy (which must already be there,
/// so a misspelt place is an error rather than a silently ignored value).
class TemplateBlocks {
public:
    /// Most block copies one file may expand into (references inside blocks count each time).
    static constexpr int kMaxExpansions = 4096;

    /// Expands every block reference in place and drops "blocks". False with
    /// "<source>: <JSON pointer>: <what>" in `error` on an unknown block, a block that
    /// builds on itself, a bad "set" or a pointer to nowhere; `tree` is then unspecified.
    static bool Expand(nlohmann::json& tree, const std::string& source, std::string& error);
};

} // namespace tv
