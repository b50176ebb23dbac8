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
    /// What every name starts with.
    const char* Prefix;
};

const FNameCase NameCases[] = {
    {"an empty table", 0, 0, "W"},
    {"one name", 0, 1, "W"},
    {"growing from nothing past several doublings", 0, 5000, "W"},
    {"reserved for all", 5000, 5000, "W"},
    {"reserved for fewer than come", 10, 3000, "W"},
    // Longer than the part of a name its slot keeps, and alike in all of that part.
    {"long names alike in their first bytes", 0, 3000, "WaypointOfTheGrid"},
    {"names about as long as a slot keeps", 0, 3000, "Waypoint"},
};

/// W0_0, W1_0, ...: names that share prefixes and lengths, as a crowd level's waypoints do.
std::vector<std::string> GridNames(const char* Prefix, size_t Count)
{
    std::vector<std::string> Names;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        Names.push_back(Prefix + std::to_string(Index % 71) + "_" + std::to_string(Index / 71));
    }
    return Names;
}

TEST(NameTable, EachNameFindsTheIndexItWasFirstAddedWith)
{
    for (const FNameCase& Case : NameCases)
    {
        SCOPED_TRACE(Case.What);
        const std::vector<std::string> Names = GridNames(Case.Prefix, Case.Names);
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
        const std::string Prefix = Case.Prefix;
        for (const std::string& Absent : {std::string(), Prefix, Prefix + "1", Prefix + "1_", Prefix + "0_00",
                                          Prefix + "0_0 ", std::string("w0_0"), std::string("player")})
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
