// The folders of sim/ stand in layers: each includes only its own headers and those of the layers below
// it, and the level reader's two (io, level) and the replay page's (replay) nothing of the engine but its
// core value types and nothing of the game, so that they build and are fuzzed without a world.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/// Bottom up. A folder may include a folder of a lower rank; folders of one rank not each other.
const std::map<std::string, int> SimLayers = {
    {"io", 0},     {"level", 1}, {"content", 1}, {"spawn", 2},
    {"replay", 2}, {"check", 3}, {"play", 4},    {"commands", 5},
};

/// What the level reader's folders may include from outside sim/.
const std::vector<std::string> ReaderMayInclude = {"engine/core/"};

struct FInclude
{
    std::string File;
    std::string Header;
};

std::vector<FInclude> QuotedIncludes(const fs::path& Folder)
{
    std::vector<FInclude> Includes;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder))
    {
        const std::string Extension = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Extension != ".h" && Extension != ".cpp" && Extension != ".in"))
        {
            continue;
        }
        std::ifstream In(Entry.path());
        std::string Line;
        while (std::getline(In, Line))
        {
            constexpr std::string_view Directive = "#include \"";
            if (Line.rfind(Directive, 0) == 0)
            {
                const size_t End = Line.find('"', Directive.size());
                Includes.push_back(
                    {Entry.path().string(), Line.substr(Directive.size(), End - Directive.size())});
            }
        }
    }
    return Includes;
}

/// "sim/play/X.h" -> "play"; "" for a header outside sim/.
std::string SimFolderOf(const std::string& Header)
{
    if (Header.rfind("sim/", 0) != 0)
    {
        return "";
    }
    const size_t Slash = Header.find('/', 4);
    return Slash == std::string::npos ? "" : Header.substr(4, Slash - 4);
}

TEST(LayeringTest, NoSimFolderIncludesAFolderAboveIt)
{
    const fs::path Sim = fs::path(SKARNET_SOURCE_DIR) / "sim";
    size_t Seen = 0;
    for (const auto& [Folder, Rank] : SimLayers)
    {
        ASSERT_TRUE(fs::is_directory(Sim / Folder)) << Folder;
        for (const FInclude& Include : QuotedIncludes(Sim / Folder))
        {
            ++Seen;
            const std::string Target = SimFolderOf(Include.Header);
            if (Target.empty() || Target == Folder)
            {
                continue;
            }
            const auto It = SimLayers.find(Target);
            ASSERT_NE(It, SimLayers.end())
                << Include.File << " includes " << Include.Header << " from a folder the layers do not name";
            EXPECT_LT(It->second, Rank) << Include.File << " includes " << Include.Header;
        }
    }
    EXPECT_GT(Seen, 50u) << "the sources were not found";
    // Every folder of sim/ has its layer.
    for (const auto& Entry : fs::directory_iterator(Sim))
    {
        if (Entry.is_directory())
        {
            EXPECT_EQ(SimLayers.count(Entry.path().filename().string()), 1u) << Entry.path();
        }
    }
}

TEST(LayeringTest, TheLevelReaderAndTheReplayPageNeedNoWorldAndNoGame)
{
    const fs::path Sim = fs::path(SKARNET_SOURCE_DIR) / "sim";
    for (const char* Folder : {"io", "level", "replay"})
    {
        for (const FInclude& Include : QuotedIncludes(Sim / Folder))
        {
            if (Include.Header.rfind("sim/", 0) == 0)
            {
                continue;
            }
            bool bAllowed = false;
            for (const std::string& Prefix : ReaderMayInclude)
            {
                bAllowed = bAllowed || Include.Header.rfind(Prefix, 0) == 0;
            }
            EXPECT_TRUE(bAllowed) << Include.File << " includes " << Include.Header;
        }
    }
}
} // namespace
