/*
 * Turns an asset reference into the object path of its class and records lookups that fail. The
 * wrapper is stripped first, then the path is completed; a failure goes to the debug output and to
 * a list shared by the whole process.
 */
#include "engine/runtime/ConstructorHelpers.h"

namespace
{
std::vector<FString>& ErrorLines()
{
    static std::vector<FString> Lines;
    return Lines;
}
} // namespace

void FDefaultPropertiesErrors::Log(const FString& Message)
{
    ErrorLines().push_back(Message);
}

const std::vector<FString>& FDefaultPropertiesErrors::GetLines()
{
    return ErrorLines();
}

FString ConstructorHelpers::StripObjectClass(const FString& PathName)
{
    const std::string& Text = PathName.ToStd();
    const auto Open = Text.find('\'');
    // The size test keeps a lone quote at the end from serving as both quotes. For "Pawn'/G/A'",
    // Open is 4 and the size 10, so 4 characters from position 5 remain: "/G/A".
    if (Open != std::string::npos && Text.size() >= Open + 2 && Text.back() == '\'')
    {
        return Text.substr(Open + 1, Text.size() - Open - 2);
    }
    return PathName;
}

FString ConstructorHelpers::ClassPathFromAssetPath(const FString& PathName)
{
    if (PathName.Contains("."))
    {
        return PathName;
    }
    const std::string& Text = PathName.ToStd();
    const auto Slash = Text.rfind('/');
    // Without a slash the whole text is the asset name: "BP" becomes "BP.BP_C".
    const std::string Last = Slash == std::string::npos ? Text : Text.substr(Slash + 1);
    return FString(Text + "." + Last + "_C");
}

void ConstructorHelpers::FailedToFind(const FString& ObjectToFind)
{
    const FObjectInitializer* Current = FObjectInitializer::Top();
    const FString ClassName =
        Current && Current->GetClass() ? Current->GetClass()->GetName() : FString("Unknown");
    const FString Message =
        FString::Printf("CDO Constructor (%s): Failed to find %s\n", *ClassName, *ObjectToFind);
    FDebugOutput::Write(Message);
    FDefaultPropertiesErrors::Log(Message);
}
