#pragma once
// A canvas of 1000 × 2000 units on a screen of the same pixels, with an event system.
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {

class UiTest : public EngineTest {
protected:
    UiTest() {
        engine::ui::Canvas::SetScreenSize(1000, 2000);
        canvasObject = engine::SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
        canvasObject->AddComponent<engine::ui::InputReceiver>();
        events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }

    // A box under parent (the canvas by default) at the given canvas rectangle, bottom-left anchored.
    engine::ui::RectTransform* Box(const char* name, engine::ui::Rect r, engine::SceneObject* parent = nullptr) {
        auto* o = engine::SceneObject::Create(name, parent != nullptr ? parent : canvasObject);
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return rt;
    }

    engine::SceneObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::EventSystem* events = nullptr;
};

}  // namespace echogrid::testing
