// The link handler is started directly, with the link as its only argument.
#include "platform/core/Engine.h"
#include "platform/services/LinkOpener.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tv {
namespace {

TEST(LinkOpener, TheHandlerGetsTheLinkAsOneArgumentAndNoShellReadsIt) {
    testing::ScratchFolder folder{"links"};
    const auto handler = folder.path() / "handler";
    const auto out = folder.path() / "args";
    const auto planted = folder.path() / "planted";
    {
        std::ofstream script(handler);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '" << out.string()
               << ".part' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    // Everything a shell would act on, in one link without spaces.
    const std::string link = "https://example.org/?a=1;touch${IFS}" + planted.string() + "&b=$(touch${IFS}" +
                             planted.string() + ")|`id`";
    Engine engine;
    LinkOpener opener(handler.string());
    ASSERT_TRUE(opener.Open(link));
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
        opener.BeginFrameUpdate(engine);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + link + "\n");
    EXPECT_FALSE(std::filesystem::exists(planted));

    // A handler that is not there: refused with the reason, nothing recorded as opened.
    LinkOpener missing((folder.path() / "no-such-handler").string());
    EXPECT_FALSE(missing.Open("https://example.org"));
    EXPECT_TRUE(missing.opened().empty());
}

} // namespace
} // namespace tv
