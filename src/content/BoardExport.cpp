/*
 * Reads the race list and the menu leaderboard back out of the live UI objects and writes them as
 * one JSON document. The values are the texts and colours the widgets hold, not records from the
 * database, so Write must run while the scene still exists.
 */
#include "content/BoardExport.h"

#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"
#include "records/RaceScrollList.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace tv {

namespace {

// A reference that yields null gives an empty text, so a row keeps all its keys.
template <class T> std::string TextOf(const Ref<T>& part) {
    const T* p = part.get();
    return p ? p->text : std::string();
}

template <class T> bool Shown(const Ref<T>& part) {
    const T* p = part.get();
    return p && p->gameObject().activeInHierarchy();
}

} // namespace

bool BoardExport::Write(Engine& engine, const std::string& file) {
    nlohmann::ordered_json out;
    out["races"] = nlohmann::ordered_json::array();
    for (const Ref<RaceScrollList>& list : engine.FindObjectsOfType<RaceScrollList>(true)) {
        const auto rows = list->Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ItemDetails& row = *rows[i];
            nlohmann::ordered_json entry;
            // The index restarts at 0 for each list, so it is unique only within one.
            entry["row"] = i;
            entry["name"] = TextOf(row.text);
            entry["time"] = TextOf(row.time);
            entry["place"] = TextOf(row.placeText);
            const Image* badge = row.place.get();
            const Color tint = badge ? badge->color : Color{1.f, 1.f, 1.f, 1.f};
            entry["tint"] = {tint.r, tint.g, tint.b, tint.a};
            entry["selected"] = Shown(row.leaders);
            out["races"].push_back(std::move(entry));
        }
    }
    nlohmann::ordered_json board;
    // Defaults are set first, so the file has the same shape when no menu leaderboard exists.
    board["open"] = false;
    board["rows"] = nlohmann::ordered_json::array();
    for (const Ref<RaceLeadersScrollList>& list : engine.FindObjectsOfType<RaceLeadersScrollList>(true)) {
        if (!list->isMenuLeaders) continue;
        board["open"] = list->gameObject().activeInHierarchy();
        // activeSelf looks at the content object alone, unlike the check above: with a hidden
        // parent, "open" is false yet the rows are still written.
        const bool listShown = list->content && list->content->gameObject().activeSelf();
        if (!listShown) continue;
        for (const RaceLeadersItemDetails* row : list->Rows()) {
            board["rows"].push_back({{"place", TextOf(row->place)}, {"name", TextOf(row->text)}, {"time", TextOf(row->time)}});
        }
    }
    out["board"] = std::move(board);
    std::ofstream f(file);
    if (!f) {
        Log::error("--board-out " + file + ": cannot be written");
        return false;
    }
    f << out.dump(2) << "\n";
    return static_cast<bool>(f);
}

} // namespace tv
