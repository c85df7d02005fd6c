#pragma once
// The consent screen: the player's two consents (personalised ads, analytics)
// as switches, stored in the statistics store, with a link to the privacy
// page; closing it calls back.

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "services/base_manager.h"

namespace Pendra::GameUtils {

class GdprManager : public engine::ComponentT<GdprManager, BaseManager> {
public:
    void Awake() override;

    // Shows the screen; `onClosed` runs once when it closes.
    void Show(std::function<void()> onClosed);
    void Close();
    bool IsShown() const;

    // What the switches do.
    void ToggleAds();
    void ToggleAnalytics();
    // Opens the configured privacy page in the player's browser.
    void OpenPrivacyPage() const;
    // Opens `url` through the device's address opener when it is a web
    // address (http or https); anything else is refused with an error.
    static bool OpenAddress(const std::string& url);

private:
    void BuildScreen();
    void Refresh();

    std::string Caption(const std::string& key, bool on) const;

    std::function<void()> _onClosed;
    engine::Ref<engine::SceneObject> _screen;
};

}  // namespace Pendra::GameUtils
