#pragma once
// The grid choice: the grids of the chosen state and size in panels of nine, each button
// with the grid's number and its best score as stars; by voice a cursor steps through
// the list and the play command starts the grid under it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SceneObject.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class Image;
class Label;
}  // namespace echogrid::engine::ui
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

struct GridData;

class UIGridButton : public engine::Component {
public:
    std::vector<engine::SceneObject*> stars;
    engine::ui::Label* num = nullptr;
    toolkit::Button* button = nullptr;

    // The first `score` stars lit.
    void RefreshScore(int32_t score);
};

class UIGridGrid : public engine::Component {
public:
    engine::SceneObject* grid = nullptr;
    engine::ui::Image* panelImage = nullptr;
    engine::ui::Image* panelTitleImage = nullptr;
    engine::ui::Label* panelName = nullptr;
};

class UIGridChoice : public UIMenu {
public:
    static constexpr int32_t kGridsPerPanel = 9;

    engine::ui::Label* title = nullptr;
    engine::ui::Label* title2 = nullptr;
    engine::SceneObject::Template buttonTemplate;
    engine::ui::Image* scrollBarHandle = nullptr;
    engine::SceneObject::Template panelTemplate;
    engine::SceneObject* gridContent = nullptr;
    std::vector<std::shared_ptr<GridData>> listGrid;
    std::vector<UIGridGrid*> listPanel;
    // The voice cursor into listGrid; kept between entries.
    int32_t numGrille = 0;
    std::vector<engine::ui::Label*> gridsButtonsTexts;

    void StartMenu() override;
    void Speaker() override;
    void RefreshSkin() override;
    void RefreshTextsFont() override;

    void ClickButton(const std::shared_ptr<GridData>& grid);
    void CreateButton();
    void LocalizeTitle();

protected:
    void OnResultSpeech(const std::string& data) override;
    void AppendMenuCommands(VoiceCommandSet& set) const override;
    void OnLocalize() override;

private:
    void AnnounceGrid();
    static std::span<const VoiceAction<UIGridChoice>> VoiceActions();
};

}  // namespace echogrid
