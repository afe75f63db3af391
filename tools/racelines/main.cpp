// torvane-racelines: lays the AI lanes of a city map from its streets and writes them into
// the map file in place (only the "aiLanes" list changes).
//   torvane-racelines MAP.json            rewrite MAP.json
//   torvane-racelines --check MAP.json    exit 1 when MAP.json is not what a fresh run writes
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "content/city/CityMap.h"
#include "content/city/RaceLinePlanner.h"

namespace {

int Fail(const std::string& what) {
    std::cerr << "torvane-racelines: " << what << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") check = true;
        else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: torvane-racelines [--check] MAP.json\n";
            return 0;
        } else if (file.empty()) file = arg;
        else return Fail("one map file only (got '" + arg + "' as well)");
    }
    if (file.empty()) return Fail("no map file given; usage: torvane-racelines [--check] MAP.json");

    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot read " + file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    in.close();

    std::string error;
    const auto map = tv::CityMap::LoadFile(file, error);
    if (!map) return Fail(file + ": " + error);
    const auto plan = tv::RaceLinePlanner::Make(*map, tv::RaceLinePlanner::Settings{}, error);
    if (!plan) return Fail(file + ": " + error);
    const auto fresh = tv::RaceLinePlanner::Rewrite(text, tv::RaceLinePlanner::LanesText(*plan), error);
    if (!fresh) return Fail(file + ": " + error);

    if (check) {
        if (*fresh == text) return 0;
        std::cerr << "torvane-racelines: " << file
                  << " is not what the generator writes; run torvane-racelines " << file << "\n";
        return 1;
    }
    if (*fresh == text) return 0;
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << *fresh;
        if (!out.flush()) return Fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) return Fail("cannot replace " + file);
    std::cout << file << ": " << plan->lanes.size() << " lanes written\n";
    return 0;
}
