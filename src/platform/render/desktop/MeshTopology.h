#pragma once

namespace tv {

class Mesh;

/// Questions about how a mesh's triangles fit together.
class MeshTopology {
public:
    /// True when the triangles enclose a volume with their front faces outwards: vertices at
    /// the same position count as one point (hard edges duplicate them), every edge joins
    /// exactly two triangles that run it in opposite directions, and the enclosed volume is
    /// positive. Seen from outside, the front faces of such a mesh hide everything its back
    /// faces would. Open shapes (planes, strips), meshes with holes or flipped triangles and
    /// meshes of fewer than four triangles are not closed.
    static bool IsClosed(const Mesh& mesh);
};

} // namespace tv
