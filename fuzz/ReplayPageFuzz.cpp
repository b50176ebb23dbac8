// Feeds arbitrary bytes to the replay page's maker, as `skarnet replay` would a trace, and checks what
// must hold for any input: either a page with every marker filled in and the data inside, or an error
// that starts with the number of a line the text has; and the same answer the second time.

#include "fuzz/FuzzCheck.h"
#include "sim/replay/ReplayPage.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    const FReplayPageResult Page = MakeReplayPage(Text);
    FUZZ_CHECK(Page.Error.empty() != Page.Html.empty());
    if (Page.Error.empty())
    {
        FUZZ_CHECK(Page.Html.find("@DATA@") == std::string::npos);
        FUZZ_CHECK(Page.Html.find("<script id=\"replay-data\" type=\"application/json\">{\"") !=
                   std::string::npos);
    }
    else
    {
        const size_t Lines = static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1;
        const size_t Colon = Page.Error.find(": ");
        FUZZ_CHECK(Colon != std::string::npos && Colon > 0);
        const std::string Number = Page.Error.substr(0, Colon);
        FUZZ_CHECK(Number.find_first_not_of("0123456789") == std::string::npos);
        FUZZ_CHECK(std::stoul(Number) >= 1 && std::stoul(Number) <= Lines);
    }
    const FReplayPageResult Again = MakeReplayPage(Text);
    FUZZ_CHECK(Again.Error == Page.Error && Again.Html == Page.Html);
    return 0;
}
