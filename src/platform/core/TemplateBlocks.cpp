/*
 * Replaces block references in a JSON tree by copies of the named blocks, so that the result holds
 * plain nodes. Expand takes the "blocks" table out of the tree and walks the children;
 * ExpandChildren and Resolve then call each other down the levels. A block's own references are
 * expanded first, then the reference's other keys are laid over the copy, and its "set" values
 * come last. The first failure fills the error text and ends the walk, leaving the tree partly
 * expanded.
 */
#include "platform/core/TemplateBlocks.h"

#include <vector>

#include "platform/core/JsonReader.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {

using json = nlohmann::json;

class Expander {
public:
    Expander(const json& blocks, const std::string& source, std::string& error)
        : blocks_(blocks), source_(source), error_(error) {}

    // Expands the references inside `node`'s "children" (and theirs); `where` is its pointer.
    bool ExpandChildren(json& node, const std::string& where) {
        if (!node.is_object() || !node.contains("children") || !node["children"].is_array()) return true;
        json& kids = node["children"];
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const std::string at = where + "/children/" + std::to_string(i);
            // A reference is handed over whole: Resolve also expands the children of the block it
            // puts here, so the walk does not descend again.
            if (kids[i].is_object() && kids[i].contains("block")) {
                if (!Resolve(kids[i], at)) return false;
            } else if (!ExpandChildren(kids[i], at)) {
                return false;
            }
        }
        return true;
    }

private:
    bool Fail(const std::string& where, const std::string& what) {
        error_ = source_ + ": " + where + ": " + what;
        return false;
    }

    // Replaces the reference `ref` (at `where`) by its expanded block.
    bool Resolve(json& ref, const std::string& where) {
        if (!ref["block"].is_string()) return Fail(where + "/block", "expected a block's name");
        const std::string name = ref["block"].get<std::string>();
        // Blocks of blocks multiply: a small file must not expand into an endless tree.
        if (++expanded_ > TemplateBlocks::kMaxExpansions)
            return Fail(where + "/block", "more than " + std::to_string(TemplateBlocks::kMaxExpansions) +
                                              " block copies in one file");
        if (!blocks_.is_object() || !blocks_.contains(name))
            return Fail(where + "/block", "no block \"" + ShortenText(name) + "\" in \"blocks\"");
        // Only blocks still being expanded are compared, so siblings may use the same block twice,
        // while a chain such as a, b, a is refused instead of recursing forever.
        for (const std::string& open : resolving_)
            if (open == name) return Fail(where + "/block", "block \"" + ShortenText(name) + "\" builds on itself");
        const std::string blockWhere = "/blocks/" + JsonReader::PointerToken(name);
        // Each reference changes its own copy; the table entry must stay as written for later
        // references.
        json copy = blocks_[name];
        if (!copy.is_object()) return Fail(blockWhere, "a block is an object");
        resolving_.push_back(name);
        // A block may itself be a reference to another block, taking that one as its base and
        // overriding parts of it.
        bool ok = copy.contains("block") ? Resolve(copy, blockWhere) : ExpandChildren(copy, blockWhere);
        resolving_.pop_back();
        if (!ok) return false;

        // Keys replace the block's values whole, without merging: a reference with its own
        // "children" drops all of the block's children.
        for (const auto& [key, value] : ref.items()) {
            if (key == "block" || key == "set") continue;
            copy[key] = value;
        }
        if (ref.contains("set")) {
            const json& set = ref["set"];
            if (!set.is_object()) return Fail(where + "/set", "expected an object of JSON pointers and values");
            for (const auto& [pointer, value] : set.items()) {
                const std::string at = where + "/set/" + JsonReader::PointerToken(pointer);
                // The place's parent must be there: a value may add a field to an object
                // (a misspelt field is then the loader's "unknown field"), never a new
                // branch of the tree or an array entry past the end.
                bool there = false;
                json::json_pointer target;
                try {
                    target = json::json_pointer(pointer);
                    if (!pointer.empty() && copy.contains(target.parent_pointer())) {
                        // In an array of three entries, /children/2 replaces the last one and
                        // /children/3 is refused; in an object a new key is accepted.
                        const json& parent = copy[target.parent_pointer()];
                        there = parent.is_object() || (parent.is_array() && copy.contains(target));
                    }
                } catch (const json::exception&) {
                    return Fail(at, "not a JSON pointer");
                }
                if (!there) return Fail(at, "no such place in block \"" + ShortenText(name) + "\"");
                copy[target] = value;
            }
        }
        // Children the reference itself brought in may hold references too.
        if (ref.contains("children") && !ExpandChildren(copy, where)) return false;
        // Done last because the keys and "set" values are read from ref up to this point.
        ref = std::move(copy);
        return true;
    }

    const json& blocks_;
    const std::string& source_;
    std::string& error_;
    std::vector<std::string> resolving_;
    // Counts over the whole tree, nested blocks included: ten references to a block that holds two
    // others bring it to 30.
    int expanded_ = 0;
};

} // namespace

bool TemplateBlocks::Expand(json& tree, const std::string& source, std::string& error) {
    if (!tree.is_object()) return true;
    // Stays null when the tree has no table; a tree without references still passes, and a
    // reference to a named block then fails as unknown.
    json blocks;
    if (tree.contains("blocks")) {
        blocks = std::move(tree["blocks"]);
        tree.erase("blocks");
        if (!blocks.is_object()) {
            error = source + ": /blocks: expected an object of named blocks";
            return false;
        }
    }
    Expander expander(blocks, source, error);
    return expander.ExpandChildren(tree, "");
}

} // namespace tv
