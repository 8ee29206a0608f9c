/*
 * Pins the numeric codes of enum members and checks conversion between members, names and codes.
 * Input that matches no member gives std::nullopt, and name matching depends on case.
 */
#include <gtest/gtest.h>

#include "model/Enums.h"
#include "model/GridEnums.h"

namespace echogrid {
namespace {

TEST(Enums, CodesAreTheStoredValues) {
    EXPECT_EQ(ToInt(ELang::English), 2);
    EXPECT_EQ(ToInt(ESpeechMode::None), 3);
    EXPECT_EQ(ToInt(EOrientation::None), 2);
    EXPECT_EQ(ToInt(EFont::None), -1);
    EXPECT_EQ(ToInt(E_WordType::DemonstrativeAdjective), 13);
    EXPECT_EQ(ToInt(E_WordGrammaticalNumber::Plural), 11);
    EXPECT_EQ(ToInt(E_GridSavedState::Finished), 2);
}

TEST(Enums, NamesAndCodesConvertBothWays) {
    EXPECT_EQ(ToString(ELang::French), "French");
    EXPECT_EQ(EnumFromString<ELang>("English"), ELang::English);
    EXPECT_EQ(EnumFromString<ELang>("english"), std::nullopt);
    EXPECT_EQ(EnumFromInt<EFont>(-1), EFont::None);
    EXPECT_EQ(EnumFromInt<EFont>(2), std::nullopt);
    // Cut down to 32 bits this value would be 0 and could pass for a real code, so the range has
    // to be checked before narrowing.
    EXPECT_EQ(EnumFromInt<ESpeechMode>(int64_t{1} << 40), std::nullopt);
    EXPECT_EQ(EnumFromString<E_WordDirection>("Horizontal"), E_WordDirection::Horizontal);
    // A code no member has (a newer content version) still prints.
    EXPECT_EQ(ToString(static_cast<E_WordType>(42)), "42");
    // Zero is no member here: None has a code of its own, so a zero-initialised value is not None.
    EXPECT_FALSE(IsKnown(static_cast<E_WordType>(0)));
    EXPECT_TRUE(IsKnown(E_WordType::None));
}

}  // namespace
}  // namespace echogrid
