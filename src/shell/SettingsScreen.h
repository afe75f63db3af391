#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Text;

/// The settings page: shows the stored graphics and control settings and writes new ones
/// from the rows' minus and plus buttons. Every change also lets the scene's AppSettings
/// apply its one-time graphics settings again at the next camera render.
class SettingsScreen : public Component {
    TV_COMPONENT(SettingsScreen, Component)
public:
    static void Reflect(TypeBuilder<SettingsScreen>& b);

    /// 0 = 30 frames per second, 1 = 60, 2 = any other stored rate (shown as "120").
    int currentFramerateValue = 0;
    /// 0 off, 1 medium, 2 high.
    int currentShadowsValue = 0;
    /// 0 low, 1 medium, 2 high.
    int currentResolutionValue = 0;
    /// Quality row ("Posteffects"): 0 "low", 1 "hight".
    int currentPosteffectsValue = 0;
    /// Effects row ("Effects"): 0 off, 1 on.
    int currentEffectsValue = 0;
    /// 0 touch, 1 gamepad.
    int currentControlTypeValue = 0;

    Ref<Text> framerateText;
    Ref<Text> resolutionText;
    Ref<Text> shadowsText;
    /// Value label of the quality row.
    Ref<Text> texturesText;
    /// Value label of the effects row.
    Ref<Text> posteffectsText;
    Ref<Text> antialisingText;
    Ref<Text> controlltypeText;
    /// The on-screen touch controls.
    std::vector<Ref<GameObject>> touchControlls;
    /// Hidden when "GameType" is 1.
    std::vector<Ref<GameObject>> freerideControlls;

    void plusResolution();
    void minusResolution();
    void plusPosteffects();
    void minusPosteffects();
    void plusEffects();
    void minusEffects();
    void plusShadows();
    void minusShadows();
    void plusFramerate();
    void minusFramerate();
    void plusControlType();
    void minusControlType();
    void plusAntialising();
    void minusAntialising();

    void Start() override;

private:
    void SetTargetFrameRate(int rate);
    void SetTouchControls(bool shown);
    void Changed();
};

} // namespace tv
