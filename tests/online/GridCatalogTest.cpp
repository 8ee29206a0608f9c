/*
 * Checks the grid catalogue and the menu lists built on it: numbering, lookup by id, updates in
 * place, filters, and the trip to and from the save cache. Grids come from one small builder and
 * enter the fixture's catalogue in the order written, which is also the order the expected vectors
 * follow. The menu test adds a handler over the same catalogue and save object, so a change to the
 * save or the language has to show in its lists.
 */
#include <gtest/gtest.h>

#include "OnlineTestSupport.h"
#include "online/GridMenuHandler.h"

namespace echogrid {
namespace {

// A height of 0 stands for a square grid: a width of 9 alone gives 9 by 9, while 9 and 10 give 9
// by 10. Each grid carries one word, so its word list is never empty.
std::shared_ptr<GridData> Grid(int32_t id, ELang language, int32_t width, int32_t height = 0, int32_t version = 1) {
    auto grid = std::make_shared<GridData>();
    grid->_id = id;
    grid->_languageType = language;
    grid->_width = width;
    grid->_height = height == 0 ? width : height;
    grid->_versionNb = version;
    grid->_wordsDatas.emplace_back(1, "ab", "clue", E_WordType::Noun, E_WordGender::Male,
                                   E_WordGrammaticalNumber::Singular, 0, 0, E_WordDirection::Horizontal,
                                   std::vector<std::string>{});
    return grid;
}

class GridCatalogTest : public testing::OnlineTest {
protected:
    void Fill(std::initializer_list<std::shared_ptr<GridData>> grids) {
        for (const auto& grid : grids) catalog->AddGridData(grid);
    }
};

TEST_F(GridCatalogTest, LocalNumbersCountWithinLanguageAndWidth) {
    Fill({Grid(1, ELang::French, 9), Grid(2, ELang::English, 9), Grid(3, ELang::French, 7), Grid(4, ELang::French, 9),
          Grid(5, ELang::None, 9)});
    catalog->GiveLocalId();
    std::vector<int32_t> localIds;
    // Read in insertion order: grid 4 gets 2 because grid 1 has the same language and width, and
    // grid 3 between them counts on its own at width 7. Grid 5 has no language and follows the
    // English grid 2.
    for (const auto& grid : catalog->GridsDatas()) localIds.push_back(grid->_localId);
    // French 9: 1, 2; French 7: 1; every other language shares one numbering: 1, 2.
    EXPECT_EQ(localIds, (std::vector<int32_t>{1, 1, 1, 2, 2}));
}

TEST_F(GridCatalogTest, LookupsAndVersionsByIdAndPosition) {
    EXPECT_TRUE(catalog->IsGridMissingOrOutDated(1, 1));  // empty catalogue
    EXPECT_EQ(catalog->GetGridDataFromId(1), nullptr);
    Fill({Grid(1, ELang::French, 9, 9, 3), Grid(2, ELang::French, 9)});
    EXPECT_FALSE(catalog->IsGridMissingOrOutDated(1, 3));
    // A version that differs in either direction counts as out of date: the stored 3 is checked
    // against 2 and against 4. An id that was never added gives the same answer.
    EXPECT_TRUE(catalog->IsGridMissingOrOutDated(1, 2));
    EXPECT_TRUE(catalog->IsGridMissingOrOutDated(1, 4));
    EXPECT_TRUE(catalog->IsGridMissingOrOutDated(7, 1));
    EXPECT_EQ(catalog->GetGridLocalNumber(catalog->GetGridDataFromId(2).get()), 2);
    // Same id and same fields as the stored grid 2, but another object that was never added, so it
    // has no number and the answer is 0.
    const auto outsider = Grid(2, ELang::French, 9);
    EXPECT_EQ(catalog->GetGridLocalNumber(outsider.get()), 0);

    // The same id again updates in place, at its position.
    const auto first = catalog->GetGridDataFromId(1);
    // `first` was taken before this call. The new version and width must show through it, so code
    // that holds a grid pointer sees an update without looking it up again.
    catalog->AddGridData(Grid(1, ELang::English, 5, 5, 8));
    ASSERT_EQ(catalog->GridsDatas().size(), 2u);
    EXPECT_EQ(catalog->GridsDatas()[0], first);
    EXPECT_EQ(first->_versionNb, 8);
    EXPECT_EQ(first->_width, 5);
}

TEST_F(GridCatalogTest, FiltersKeepInputOrder) {
    // Grid 1 is 9 by 10, which keeps it out of the dimension filter below: a size of 9 has to
    // match both width and height there.
    const GridList grids{Grid(1, ELang::French, 9, 10), Grid(2, ELang::English, 9), Grid(3, ELang::French, 9)};
    grids[2]->_difficulty = 2;
    auto ids = [](const GridList& list) {
        std::vector<int32_t> out;
        for (const auto& g : list) out.push_back(g->_id);
        return out;
    };
    EXPECT_EQ(ids(GridsCatalogHandler::GetGridsFromLanguage(grids, ELang::French)), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ids(GridsCatalogHandler::GetGridsFromDimensions(grids, 9)), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(ids(GridsCatalogHandler::GetGridsFromDifficulty(grids, 2)), (std::vector<int32_t>{3}));
}

TEST_F(GridCatalogTest, LoadCatalogCopiesTheCacheAndSaveCatalogWritesOnce) {
    save.gridsRawDatas = {Grid(4, ELang::French, 5), Grid(9, ELang::English, 7)};
    catalog->LoadCatalog();
    ASSERT_EQ(catalog->GridsDatas().size(), 2u);
    // The first check compares pointers and the second compares values: the catalogue must hold
    // equal grids that are separate objects from the cached ones.
    EXPECT_NE(catalog->GridsDatas()[0], save.gridsRawDatas[0]);
    EXPECT_EQ(*catalog->GridsDatas()[1], *save.gridsRawDatas[1]);

    // Counting from here leaves out earlier writes, so the 1 below covers adding the grid and
    // saving the catalogue together.
    const std::size_t before = SaveWrites();
    catalog->AddGridData(Grid(12, ELang::French, 5));
    catalog->SaveCatalog();
    EXPECT_EQ(SaveWrites() - before, 1u);
    EXPECT_EQ(save.gridsRawDatas.size(), 3u);
}

TEST_F(GridCatalogTest, MenuListsFollowStateSizeAndLanguage) {
    Fill({Grid(1, ELang::English, 9), Grid(2, ELang::English, 9, 10), Grid(3, ELang::French, 9),
          Grid(4, ELang::English, 5)});
    auto* menu = services->AddComponent<GridMenuHandler>(catalog, &save);
    auto ids = [](const GridList& list) {
        std::vector<int32_t> out;
        for (const auto& g : list) out.push_back(g->_id);
        return out;
    };

    // A grid with no saved data counts as never played. Grid 3 is missing from the result because
    // of its language.
    menu->SetGridChoiceState(E_GridSavedState::NeverPlayed);
    EXPECT_EQ(ids(menu->GetListState()), (std::vector<int32_t>{1, 2, 4}));
    menu->SetGridChoiceSize(9);
    EXPECT_EQ(ids(menu->GetListSize()), (std::vector<int32_t>{1, 2}));  // width 9, whatever the height

    // This arrives after the lists were made. The next GetListSize() must drop grid 2 although
    // neither state nor size was chosen again.
    save.AddGridSavedData(std::make_shared<GridSavedData>(2, E_GridSavedState::OnGoing,
                                                          std::vector<GridCellSavedData>{},
                                                          std::vector<GridWordSavedData>{}, 0, 0, 0));
    EXPECT_EQ(ids(menu->GetListSize()), (std::vector<int32_t>{1}));
    // A new state empties the size list until a size is picked again, while the state list follows
    // at once.
    menu->SetGridChoiceState(E_GridSavedState::OnGoing);
    EXPECT_TRUE(menu->listSize().empty());
    EXPECT_EQ(ids(menu->GetListState()), (std::vector<int32_t>{2}));
    menu->SetGridChoiceState(E_GridSavedState::Finished);
    EXPECT_TRUE(menu->GetListState().empty());

    // The language is set first because OnLocalize() takes no argument. The language list is then
    // rebuilt, and the two narrower lists are emptied.
    Localization::SetCurrentLanguage(ELang::French);
    menu->OnLocalize();
    EXPECT_EQ(ids(menu->listLang()), (std::vector<int32_t>{3}));
    EXPECT_TRUE(menu->listState().empty());
    EXPECT_TRUE(menu->listSize().empty());
}

}  // namespace
}  // namespace echogrid
