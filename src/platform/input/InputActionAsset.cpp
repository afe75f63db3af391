/*
 * Loads action assets and looks up their maps and actions. Load reads a file and passes its text
 * to FromJson, which has InputActionParser build the asset; a failure at either stage is logged
 * and gives null. UpdateActions later passes an input's state to the maps that are enabled.
 */
#include "platform/input/InputActionAsset.h"

#include <algorithm>
#include <cctype>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionParser.h"

namespace tv {

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json, std::string_view source,
                                                             std::string* error) {
    std::string message;
    auto asset = InputActionParser::Parse(json, source, message);
    if (!asset) {
        Log::error(message);
        if (error) *error = message;
    }
    return asset;
}

std::unique_ptr<InputActionAsset> InputActionAsset::Load(const std::filesystem::path& file, std::string* error) {
    std::string text, message;
    if (!JsonReader::ReadText(file, 4u << 20, text, message)) {
        message = "input actions " + message;
        Log::error(message);
        if (error) *error = message;
        return nullptr;
    }
    return FromJson(text, file.string(), error);
}

InputActionAsset::~InputActionAsset() {
    // Input holds a plain pointer to this asset, so it must drop it before the memory goes.
    if (input_) input_->Detach(*this);
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool logIfMissing) const {
    // An exact match in a later map beats a case-insensitive one in an earlier map. The empty-id
    // test keeps an empty argument from matching a map through a missing id.
    for (const auto& m : maps_)
        if (m->name() == nameOrId || (!m->id().empty() && m->id() == nameOrId)) return m.get();
    for (const auto& m : maps_) {
        const std::string& n = m->name();
        if (n.size() == nameOrId.size() &&
            std::equal(n.begin(), n.end(), nameOrId.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return m.get();
    }
    if (logIfMissing) Log::error("input actions '" + name_ + "': no action map '" + std::string(nameOrId) + "'");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view path, bool logIfMissing) const {
    if (const auto slash = path.find('/'); slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(path.substr(0, slash), logIfMissing);
        return map ? map->FindAction(path.substr(slash + 1), logIfMissing) : nullptr;
    }
    // The first map holding a bare name wins; the per-map searches stay quiet so a miss logs one
    // line.
    for (const auto& m : maps_)
        if (InputAction* a = m->FindAction(path, false)) return a;
    if (logIfMissing) Log::error("input actions '" + name_ + "': no action '" + std::string(path) + "' in any map");
    return nullptr;
}

void InputActionAsset::Enable() {
    for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}

void InputActionAsset::UpdateActions(const Input& input) {
    // enabled() is read at each map's turn, so a map switched off by an earlier map's callback is
    // skipped.
    for (std::size_t i = 0; i < maps_.size(); ++i)
        if (maps_[i]->enabled()) maps_[i]->Update(input);
}

} // namespace tv
