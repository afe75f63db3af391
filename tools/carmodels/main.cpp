// torvane-carmodels: writes the shipped car models (glTF 2.0) from their designs.
//   torvane-carmodels --out DIR     writes every model into DIR
//   torvane-carmodels --check DIR   exits 1, naming the file, when DIR differs from what it would write
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Designs.h"
#include "GltfWriter.h"

int main(int argc, char** argv) {
    const std::string usage = "usage: torvane-carmodels --out DIR | --check DIR";
    if (argc != 3 || (std::string(argv[1]) != "--out" && std::string(argv[1]) != "--check")) {
        std::cerr << usage << "\n";
        return 2;
    }
    const bool check = std::string(argv[1]) == "--check";
    const std::filesystem::path dir = argv[2];
    int differing = 0;
    for (const auto& design : tv::carmodels::AllDesigns()) {
        const std::string text = tv::carmodels::GltfWriter::Write(design.scene);
        const auto file = dir / design.file;
        if (check) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream have;
            have << in.rdbuf();
            if (!in || have.str() != text) {
                std::cerr << file.string() << ": differs from what torvane-carmodels writes; run torvane-carmodels --out "
                          << dir.string() << "\n";
                ++differing;
            }
            continue;
        }
        std::filesystem::create_directories(dir);
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) {
            std::cerr << file.string() << ": cannot write\n";
            return 1;
        }
        // Triangles a car draws: one paint variant, all the rest.
        std::size_t paints = 0;
        for (const auto& node : design.scene.nodes)
            if (node.name.rfind("Paint ", 0) == 0 && node.name != "Paint 0")
                paints += design.scene.meshes[static_cast<std::size_t>(node.mesh)].primitives[0].mesh->triangleCount();
        std::cout << file.string() << ": " << design.scene.triangleCount() - paints << " triangles drawn\n";
    }
    return differing == 0 ? 0 : 1;
}
