#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string_view>

#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {
// The parser's messages repeat the offending value; a huge one is quoted by its start. File
// paths, the longest values given in earnest, stay whole so the message still names the file.
constexpr std::size_t kWholeValueChars = 240;

std::string QuoteShort(std::string message, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos)
            arg.remove_prefix(eq + 1);
        if (arg.size() <= kWholeValueChars) continue;
        const std::string whole(arg), shortForm = ShortenText(arg);
        for (auto at = message.find(whole); at != std::string::npos; at = message.find(whole, at + shortForm.size()))
            message.replace(at, whole.size(), shortForm);
    }
    return message;
}
} // namespace

bool CommandLine::Parse(int argc, char** argv, int& exitCode) {
    CLI::App app{"Torvane, an arcade car game. Without --headless it opens a window."};
    app.set_version_flag("--version", "torvane 0.1.0");
    for (auto& r : registrations_) r(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        exitCode = 0;
        return false;
    } catch (const CLI::CallForVersion&) {
        std::cout << "torvane 0.1.0\n";
        exitCode = 0;
        return false;
    } catch (const CLI::ParseError& e) {
        std::cerr << "torvane: " << QuoteShort(e.what(), argc, argv) << "\n" << "Run with --help for the list of flags.\n";
        exitCode = 2;
        return false;
    }
    exitCode = 0;
    return true;
}

} // namespace tv
