#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tv {

class Engine;

/// --ad complete|skip|fail-load|fail-show (how the test advert network treats every advert
/// of the run: watched to the end, closed after a second, or every load or show failing) and
/// --ad-fail init=N,load=N,show=N (the first N of each fail). Puts the test advert network
/// and the link handler into the engine.
class AdOptions {
public:
    std::string mode = "complete";
    std::string failures;

    void Register(CLI::App& app);
    /// `windowed`: links go to the desktop's handler; headless they are only recorded.
    void Attach(Engine& engine, bool windowed) const;
};

} // namespace tv
