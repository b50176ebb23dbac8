#include "sim/level/NameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FNameCase
{
    const char* What;
    /// Reserved for before adding; 0: the table grows as names come.
    size_t Reserved;
    size_t Names;
};

const FNameCase NameCases[] = {
    {"an empty table", 0, 0},
    {"one name", 0, 1},
    {"growing from nothing past several doublings", 0, 5000},
    {"reserved for all", 5000, 5000},
    {"reserved for fewer than come", 10, 3000},
};

/// W0_0, W1_0, ...: names that share prefixes and lengths, as a crowd level's waypoints do.
std::vector<std::string> GridNames(size_t Count)
{
    std::vector<std::string> Names;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        Names.push_back("W" + std::to_string(Index % 71) + "_" + std::to_string(Index / 71));
    }
    return Names;
}

TEST(NameTable, EachNameFindsTheIndexItWasFirstAddedWith)
{
    for (const FNameCase& Case : NameCases)
    {
        SCOPED_TRACE(Case.What);
        const std::vector<std::string> Names = GridNames(Case.Names);
        FNameTable Table;
        Table.Reserve(Case.Reserved);
        for (size_t Index = 0; Index < Names.size(); ++Index)
        {
            ASSERT_EQ(Table.Add(Names[Index], static_cast<uint32_t>(Index)), Index);
        }
        // Added again under other indices, each keeps its first.
        for (size_t Index = 0; Index < Names.size(); ++Index)
        {
            ASSERT_EQ(Table.Add(Names[Index], 7), Index);
        }
        EXPECT_EQ(Table.Num(), Names.size());
        for (size_t Index = 0; Index < Names.size(); ++Index)
        {
            ASSERT_EQ(Table.Find(Names[Index]), Index) << Names[Index];
            // The same characters elsewhere: the table compares names, not addresses.
            ASSERT_EQ(Table.Find(std::string(Names[Index])), Index);
        }
        for (const char* Absent : {"", "W", "W1", "W1_", "W0_00", "w0_0", "W0_0 ", "player"})
        {
            EXPECT_EQ(Table.Find(Absent), FNameTable::NoIndex) << '"' << Absent << '"';
        }
    }
}

TEST(NameTable, TheEmptyNameIsANameLikeAnyOther)
{
    FNameTable Table;
    EXPECT_EQ(Table.Find(""), FNameTable::NoIndex);
    EXPECT_EQ(Table.Add("", 3), 3u);
    EXPECT_EQ(Table.Add("A", 4), 4u);
    EXPECT_EQ(Table.Find(""), 3u);
    EXPECT_EQ(Table.Find(std::string_view("A\0", 2)), FNameTable::NoIndex);
}
} // namespace
