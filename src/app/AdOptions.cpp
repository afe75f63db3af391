/*
 * Turns two flags into the set-up of the test advert provider. Register checks the failure text
 * with the same reader that Attach later takes the counts from, so parsing comes first and Attach
 * can ignore the reader's result. The mode then overrides those counts, and the engine takes
 * ownership of the provider and the link opener.
 */
#include "app/AdOptions.h"

#include <CLI/CLI.hpp>

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/TestAdProvider.h"

namespace tv {

namespace {

// "init=2,load=1": the counts by name; a problem names the part that does not read.
std::string ReadFailures(const std::string& text, AdFailures* out) {
    // Filled locally and copied out only at the end, so a bad part leaves `out` untouched. Empty
    // text keeps the default counts, and a repeated name keeps its last number.
    AdFailures failures;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        const auto equals = part.find('=');
        const std::string name = part.substr(0, equals);
        int* count = name == "init" ? &failures.init : name == "load" ? &failures.load : name == "show" ? &failures.show : nullptr;
        if (!count || equals == std::string::npos) return "\"" + part + "\": expected init=N, load=N or show=N";
        try {
            std::size_t used = 0;
            *count = std::stoi(part.substr(equals + 1), &used);
            // stoi stops at the first character it cannot use: "load=2x" gives 2 with `used` 1,
            // but two characters follow the '=', so it is refused. The throw shares the message of
            // stoi's own failures.
            if (used != part.size() - equals - 1 || *count < 0) throw std::invalid_argument(part);
        } catch (const std::exception&) {
            return "\"" + part + "\": N is a whole number, 0 or more";
        }
    }
    if (out) *out = failures;
    return {};
}

} // namespace

void AdOptions::Register(CLI::App& app) {
    app.add_option("--ad", mode, "the test advert network: complete (watched to the end), skip (closed after 1 s), "
                                 "fail-load or fail-show (every load or show fails)")
        ->check(CLI::IsMember({"complete", "skip", "fail-load", "fail-show"}))
        ->capture_default_str();
    app.add_option("--ad-fail", failures, "the first N initialisations, loads or shows fail: init=N,load=N,show=N")
        ->check([](const std::string& text) { return ReadFailures(text, nullptr); });
}

void AdOptions::Attach(Engine& engine, bool windowed) const {
    AdFailures injected;
    ReadFailures(failures, &injected);
    // The reader refuses negative counts, so -1 is free to mean every load. Set after the read, it
    // replaces a count such as load=2.
    if (mode == "fail-load") injected.load = -1;
    if (mode == "fail-show") injected.show = -1;
    auto ads = std::make_unique<TestAdProvider>([&engine] { return engine.time().realtimeSinceStartup; }, injected);
    if (mode == "skip") ads->closeAfter = 1.0;
    engine.AddModule(std::move(ads));
    engine.AddModule(std::make_unique<LinkOpener>(windowed ? "xdg-open" : ""));
}

} // namespace tv
