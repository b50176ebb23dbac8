// `skarnet --version` names the program's version and the commit it was built from.

#include "tests/sim/SkarnetProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace
{
/// What a shell command printed, without the final newline; "" when it failed.
std::string Capture(const std::string& Command)
{
    std::string Text;
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        return Text;
    }
    char Buffer[256];
    while (const size_t Got = fread(Buffer, 1, sizeof Buffer, Pipe))
    {
        Text.append(Buffer, Got);
    }
    if (pclose(Pipe) != 0)
    {
        return "";
    }
    while (!Text.empty() && Text.back() == '\n')
    {
        Text.pop_back();
    }
    return Text;
}

TEST(Version, NamesTheCommitTheProgramWasBuiltFrom)
{
    const FSkarnetRun Run = RunSkarnet({"--version"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
    std::smatch Match;
    ASSERT_TRUE(std::regex_match(
        Run.Out, Match, std::regex(R"(skarnet \d+\.\d+\.\d+ \(commit ([0-9a-f]{12}(-dirty)?|unknown)\)\n)")))
        << Run.Out;
    const std::string Head = Capture("git -C '" SKARNET_SOURCE_DIR "' rev-parse HEAD 2>/dev/null");
    if (Head.empty())
    {
        EXPECT_EQ(Match[1], "unknown") << "built outside a git checkout";
        return;
    }
    EXPECT_EQ(Head.compare(0, 12, Match[1].str(), 0, 12), 0)
        << "built at " << Match[1] << ", the sources are at " << Head;
}
} // namespace
