#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace tv {

/// Opens web links with the desktop's link handler. Only http and https links are opened,
/// and the handler is started directly with the link as its one argument (never through a
/// shell, so nothing in a link is run as a command).
class LinkOpener : public EngineModule {
public:
    /// The handler program, looked up on PATH; empty: links are only recorded (headless runs).
    explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    /// Why `url` is not opened ("not an http or https link", ...), or nothing.
    static std::optional<std::string> Problem(const std::string& url);
    /// Checks and opens `url`; false (logged, naming the link) when it is refused or the
    /// handler cannot start. The handler runs on by itself; its exit is collected later.
    bool Open(const std::string& url);
    /// Every link handed to the handler (or recorded), in order.
    const std::vector<std::string>& opened() const { return opened_; }

    void BeginFrameUpdate(Engine&) override { Reap(); }
    ~LinkOpener() override;

private:
    void Reap();

    std::string program_;
    std::vector<std::string> opened_;
    std::vector<int> running_; ///< handler processes not yet collected
};

} // namespace tv
