/*
 * Builds the screen as a tree of scene objects, parent before child: each box gets its
 * RectTransform first, then the component that draws or arranges it. The cells get no position
 * here, since the grid's layout component holds the column count and cell size. The result keeps
 * pointers to the labels only, so a caller can change text between draws.
 */
#pragma once
// The game's heaviest screen for drawing: a 15 × 15 grid of rounded cells with outlines
// and letters on a 1080 × 1920 canvas, with a timer and a title.
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace echogrid::bench {

struct GridScene {
    std::vector<engine::ui::Label*> letters;
    engine::ui::Label* timer = nullptr;
};

inline engine::ui::RectTransform* AddBox(const char* name, engine::SceneObject* parent) {
    return engine::SceneObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
}

inline GridScene BuildGridScene() {
    using namespace engine::ui;
    GridScene scene;
    engine::SceneObject* root = engine::SceneObject::Create("Canvas");
    root->AddComponent<Canvas>(Vector2{1080, 1920});
    auto* background = AddBox("background", root);
    background->Stretch();
    background->sceneObject().AddComponent<Image>(Color::FromHex(0x1E2A3A));

    auto* title = AddBox("timer", root);
    title->SetAnchors({0, 1}, {1, 1});
    title->SetPivot({0.5f, 1});
    title->SetSizeDelta({0, 160});
    scene.timer = title->sceneObject().AddComponent<Label>("00:00");
    scene.timer->SetFontSize(72);

    auto* grid = AddBox("grid", root);
    // Fifteen columns of 70 fill the width exactly: 15 * 70 = 1050.
    grid->SetSizeDelta({1050, 1050});
    auto* layout = grid->sceneObject().AddComponent<GridLayoutGroup>();
    layout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(15);
    layout->SetCellSize({70, 70});
    for (int i = 0; i < 225; ++i) {
        auto* cell = AddBox("cell", &grid->sceneObject());
        // 7 and 11 share no factor, so this picks the multiples of 11: cells 0, 11, 22 up to 220,
        // 21 of the 225.
        const bool black = (i * 7) % 11 == 0;
        auto* body = cell->sceneObject().AddComponent<Image>(ShapeKind::RoundedRect, black ? Color::Black() : Color::White());
        body->SetCornerRadius(10);
        auto* outline = AddBox("outline", &cell->sceneObject());
        outline->Stretch();
        outline->sceneObject().AddComponent<Image>(ShapeKind::RoundedOutline, Color::FromHex(0x90A4AE))->SetThickness(3);
        auto* letterBox = AddBox("letter", &cell->sceneObject());
        letterBox->Stretch();
        // Black cells get an empty label too, so letters[i] always belongs to cell i. Letters wrap
        // after Z: cell 25 shows Z, cell 26 shows A.
        auto* letter = letterBox->sceneObject().AddComponent<Label>(black ? "" : std::string(1, static_cast<char>('A' + i % 26)));
        letter->SetFontSize(48);
        letter->SetColor(Color::FromHex(0x1E2A3A));
        scene.letters.push_back(letter);
    }
    return scene;
}

}  // namespace echogrid::bench
