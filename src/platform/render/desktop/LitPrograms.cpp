/*
 * Gives each feature combination its own slot and builds the shader program for it on first
 * request; a failed build is remembered too, so it is not compiled again on later requests.
 */
#include "platform/render/desktop/LitPrograms.h"

#include <algorithm>
#include <string>

namespace tv {

int LitFeatures::index() const {
    const int s = lit ? std::clamp(shadow, 0, 2) : 0;
    // Mixed-radix number: lit, shadow 2, fog 1, textured gives (3 + 2) * 8 + 2 + 1 = 43.
    return ((lit ? 1 : 0) * 3 + s) * 8 + std::clamp(fog, 0, 3) * 2 + (textured ? 1 : 0);
}

bool LitPrograms::Initialize() { return Get(LitFeatures{true, 2, 1, true}) != nullptr; }

GlProgram* LitPrograms::Get(const LitFeatures& f) {
    const int i = f.index();
    if (programs_[i] || failed_[i]) return programs_[i].get();
    const int shadow = f.lit ? std::clamp(f.shadow, 0, 2) : 0;
    const std::string defines = "#define LIT " + std::to_string(f.lit ? 1 : 0) + "\n#define SHADOW " +
                                std::to_string(shadow) + "\n#define FOG " + std::to_string(std::clamp(f.fog, 0, 3)) +
                                "\n#define TEXTURED " + std::to_string(f.textured ? 1 : 0) + "\n";
    programs_[i] = GlProgram::Load("lit", defines);
    failed_[i] = !programs_[i];  // GlProgram::Load has logged why
    return programs_[i].get();
}

} // namespace tv
