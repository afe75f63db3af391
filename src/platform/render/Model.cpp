/*
 * Translates between a node's index and its slash-joined path by walking the parent indices of the
 * flat node list. PathOf climbs from a node to the top and Find descends again by name, and both
 * leave out the single root that rootIndex reports.
 */
#include "platform/render/Model.h"

namespace tv {

int Model::rootIndex() const {
    int root = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent >= 0) continue;
        // A second top node means there is no single root; an empty model also gives -1.
        if (root >= 0) return -1;
        root = static_cast<int>(i);
    }
    return root;
}

std::string Model::PathOf(std::size_t index) const {
    const int root = rootIndex();
    std::string path;
    // Stops before the root's own name, so the root itself yields "", which Find maps back to it.
    for (int i = static_cast<int>(index); i >= 0 && i != root; i = nodes[static_cast<std::size_t>(i)].parent)
        path = path.empty() ? nodes[static_cast<std::size_t>(i)].name : nodes[static_cast<std::size_t>(i)].name + "/" + path;
    return path;
}

const ModelNode* Model::Find(std::string_view path) const {
    const int root = rootIndex();
    if (path.empty()) return root >= 0 ? &nodes[static_cast<std::size_t>(root)] : nullptr;
    // With several top nodes this is -1, which is exactly their parent value, so the first name is
    // matched among them.
    int parent = root;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(begin, end - begin);
        int found = -1;
        // Among siblings of the same name the first in file order wins.
        for (std::size_t i = 0; i < nodes.size() && found < 0; ++i)
            if (nodes[i].parent == parent && nodes[i].name == name) found = static_cast<int>(i);
        if (found < 0) return nullptr;
        parent = found;
        begin = end + 1;
    }
    return &nodes[static_cast<std::size_t>(parent)];
}

} // namespace tv
