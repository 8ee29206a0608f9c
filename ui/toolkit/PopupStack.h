#pragma once
// Popups that the back key closes, most recent first; with none open, the back key
// quits the application.
#include <vector>

#include "engine/Component.h"
#include "engine/Singleton.h"

namespace echogrid::toolkit {

class Popup;

class PopupHandler {
public:
    std::vector<Popup*> popupRegisted;

    void OnPopupOpen(Popup* menu);
    void OnPopupClose(Popup* menu);
    // Hides the latest popup, or quits when there is none.
    void ClosePopup();
};

// Watches the back key every frame.
class UIManager : public engine::Singleton<UIManager> {
public:
    PopupHandler popupHandler;

protected:
    void Update() override;
};

// Registered with the UI manager's stack while enabled.
class Popup : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace echogrid::toolkit
