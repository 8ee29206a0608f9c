/*
 * Keeps a list of enabled popups in opening order and lets the back key act on its end. Popup adds
 * and removes itself through its enable and disable hooks, and UIManager polls the key each frame.
 * The list holds plain pointers and owns none of them.
 */
#include "ui/toolkit/PopupStack.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "platform/Services.h"

namespace echogrid::toolkit {

// A popup already listed keeps its place and is not added twice.
void PopupHandler::OnPopupOpen(Popup* menu) {
    if (std::find(popupRegisted.begin(), popupRegisted.end(), menu) == popupRegisted.end())
        popupRegisted.push_back(menu);
}

void PopupHandler::OnPopupClose(Popup* menu) { std::erase(popupRegisted, menu); }

void PopupHandler::ClosePopup() {
    if (popupRegisted.empty()) {
        if (auto* device = platform::Services::Current().device) device->Quit();
        return;
    }
    Popup* last = popupRegisted.back();
    // The entry leaves the list before the popup is hidden, since hiding it can run OnDisable,
    // which calls OnPopupClose; that erase then finds nothing to remove.
    popupRegisted.pop_back();
    last->sceneObject().SetActive(false);
}

void UIManager::Update() {
    if (engine::ui::Input::BackKeyDown()) popupHandler.ClosePopup();
}

void Popup::OnEnable() {
    if (auto* manager = UIManager::Instance()) manager->popupHandler.OnPopupOpen(this);
}

void Popup::OnDisable() {
    if (auto* manager = UIManager::Instance()) manager->popupHandler.OnPopupClose(this);
}

}  // namespace echogrid::toolkit
