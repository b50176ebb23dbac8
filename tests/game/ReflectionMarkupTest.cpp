// The headers' reflection markup and the registration blocks state the same facts twice: these tests
// read every module header under game/ and hold each class's markup against what reflection learned,
// so that a change to one without the other fails.

#include "tests/game/HeaderMarkup.h"

#include "engine/runtime/EngineLoop.h"
#include "game/Skarnet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Fixed when the tests are compiled, so the source tree must still be at that path when they run.
const fs::path SourceDir = SKARNET_SOURCE_DIR;

// Binary mode keeps line endings as they are in the file, and the planted cases match text across
// lines ending in a bare newline. A file that cannot be opened yields an empty string, not an
// error.
std::string ReadText(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

/// The module's classes by C++ name.
std::map<std::string, UClass*> ModuleClasses()
{
    std::map<std::string, UClass*> Classes;
    const UPackage* Package = FindObject<UPackage>(nullptr, SKARNET_PACKAGE);
    for (UClass* Class : FEngineLoop::GetModuleClasses())
    {
        // The engine loop's list is narrowed to classes whose outer is this module's package, so a
        // class registered under another package, such as a test's own, is not expected to have a
        // header under game/.
        if (Class->GetOuter() == Package)
        {
            Classes[*Class->CppName] = Class;
        }
    }
    return Classes;
}

/// Every header under game/, by path from the repository top.
std::vector<std::string> ModuleHeaders()
{
    std::vector<std::string> Headers;
    for (const auto& Entry : fs::recursive_directory_iterator(SourceDir / "game"))
    {
        if (Entry.is_regular_file() && Entry.path().extension() == ".h")
        {
            // Forward slashes on every platform, so the paths in reports look the same and match
            // the form used in the planted cases.
            Headers.push_back(fs::relative(Entry.path(), SourceDir).generic_string());
        }
    }
    // Directory iteration has no defined order. Sorting makes failures come out in the same order
    // on each machine.
    std::sort(Headers.begin(), Headers.end());
    return Headers;
}

std::string Lines(const std::vector<std::string>& Differences)
{
    std::string Text;
    for (const std::string& Line : Differences)
    {
        Text += Line + "\n";
    }
    return Text;
}

// Checks both directions: each marked class must be reflected and agree in its details, and each
// reflected class must have been marked in some header. One direction alone would miss a class
// that is left out on the other side.
TEST(ReflectionMarkup, EveryModuleClassIsMarkedUpAsReflectionHoldsIt)
{
    const std::map<std::string, UClass*> Classes = ModuleClasses();
    // With an empty map the loop over reflected classes would pass without checking anything. The
    // fixed count prevents that, and it has to be changed whenever the module gains or loses a
    // class.
    ASSERT_EQ(Classes.size(), 8u);
    // Maps each marked class to the header it was first seen in. It catches a second marking and
    // also serves the reverse check at the end.
    std::map<std::string, std::string> HeaderOf;
    std::vector<std::string> Differences;
    for (const std::string& Header : ModuleHeaders())
    {
        std::vector<FMarkupClass> Marked;
        try
        {
            Marked = ReadHeaderMarkup(ReadText(SourceDir / Header), Header);
        }
        catch (const FMarkupError& Error)
        {
            // A header that cannot be read fails the test but does not end it, so the remaining
            // headers are still checked. The classes in that header never enter HeaderOf, so they
            // are reported again below as unmarked.
            ADD_FAILURE() << Error.what();
            continue;
        }
        for (const FMarkupClass& Class : Marked)
        {
            // emplace leaves an existing entry alone and returns false in second, which means the
            // name has been seen before.
            EXPECT_TRUE(HeaderOf.emplace(Class.Name, Header).second) << Class.Name << " is marked up twice";
            const auto Found = Classes.find(Class.Name);
            if (Found == Classes.end())
            {
                ADD_FAILURE() << Header << ": " << Class.Name << " carries UCLASS but is not a class of "
                              << SKARNET_PACKAGE;
                // There is no reflected class to compare with, so only the failure above is
                // recorded for it.
                continue;
            }
            const std::vector<std::string> Differing = CompareWithReflection(Class, *Found->second);
            Differences.insert(Differences.end(), Differing.begin(), Differing.end());
        }
    }
    for (const auto& [Name, Class] : Classes)
    {
        EXPECT_TRUE(HeaderOf.count(Name))
            << Name << " is reflected but no header under game/ marks it UCLASS";
    }
    // Differences are gathered over all headers and shown in one failure, so a single run lists
    // everything that has to be brought into line.
    EXPECT_TRUE(Differences.empty()) << Lines(Differences);
}

// Faults planted in a real header's text: each must be found, so the comparison above can fail.
struct FPlantedFault
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Header;
    // Matched character for character, including newlines and the four-space indent, and only its
    // first occurrence in the header is changed. Reformatting or rewording that part of a header
    // means this text has to follow.
    const char* Original;
    const char* Planted;
    /// What the difference or the reader's error must say.
    const char* Reported;
};

// Reported needs to be only a piece of the report, so it can stop where the rest does not matter:
// "USteeringBehaviors.CalcForce flags" leaves the flag values open. It names what the reader sees
// after the change, not the change itself. With the closing parenthesis gone in UnclosedList, for
// example, the reader takes the next word, 'void', for a specifier and complains about that.
const FPlantedFault PlantedFaults[] = {
    // The markup and the registration block disagree.
    {"EditorAccessChanged", "game/player/TibbetCharacter.h",
     "UPROPERTY(EditAnywhere, BlueprintReadWrite)\n    bool ShouldThrow",
     "UPROPERTY(EditDefaultsOnly, BlueprintReadWrite)\n    bool ShouldThrow",
     "ATibbetCharacter.ShouldThrow: the header says editor EditDefaultsOnly, Blueprint ReadWrite, protected; "
     "reflection holds editor EditAnywhere, Blueprint ReadWrite, protected"},
    {"BlueprintAccessDropped", "game/player/StinkBomb.h", "UPROPERTY(VisibleAnywhere, BlueprintReadOnly)",
     "UPROPERTY(VisibleAnywhere)",
     "AStinkBomb.ProjectileMovement: the header says editor VisibleAnywhere, Blueprint None"},
    {"TransientAdded", "game/principal/PathWaypoint.h", "UPROPERTY()\n    float DistFromSource",
     "UPROPERTY(Transient)\n    float DistFromSource",
     "APathWaypoint.DistFromSource: the header says editor None, "
     "Blueprint None, public, Transient"},
    {"MovedToThePublicSection", "game/principal/SteeringBehaviors.h", "protected:\n    /// Lengthens",
     "public:\n    /// Lengthens",
     "USteeringBehaviors.SeekOn: the header says editor None, Blueprint None, public;"},
    {"FunctionMadePublic", "game/player/StinkBomb.h", "private:\n    /// The sphere's hit event",
     "public:\n    /// The sphere's hit event",
     "AStinkBomb.OnHit flags: the header says Final, Native, Public; reflection holds Final, Native, "
     "Private"},
    {"PropertyMarkupRemoved", "game/principal/PrincipalCharacter.h", "UPROPERTY()\n    AActor* PursueBody",
     "AActor* PursueBody", "APrincipalCharacter properties: the header says SightAngle, Steering, "},
    {"PropertiesReordered", "game/principal/PathWaypoint.h",
     "UPROPERTY()\n    float DistFromSource = 0.0f;\n\n    /// Where the last search that discovered this "
     "waypoint "
     "came from. Not owned.\n    UPROPERTY()\n    APathWaypoint* PathPredecessor = nullptr;",
     "UPROPERTY()\n    APathWaypoint* PathPredecessor = nullptr;\n    UPROPERTY()\n    float DistFromSource;",
     "APathWaypoint properties: the header says NearbyNodes, PathPredecessor, DistFromSource; reflection "
     "holds "
     "NearbyNodes, DistFromSource, PathPredecessor"},
    {"FunctionMarkupRemoved", "game/player/TibbetCharacter.h", "UFUNCTION()\n    void OnAction();",
     "void OnAction();",
     "ATibbetCharacter functions: the header says MoveForward, MoveRight, Turn, OffAction,"},
    {"FunctionMarkupAdded", "game/player/StinkBomb.h", "    void InitVelocity(",
     "    UFUNCTION()\n    void InitVelocity(",
     "AStinkBomb native function table (alphabetical): the header says "
     "InitVelocity, OnHit; reflection holds OnHit"},
    {"BlueprintCallableDropped", "game/player/TibbetCharacter.h",
     "UFUNCTION(BlueprintCallable)\n    void OnFire", "UFUNCTION()\n    void OnFire",
     "ATibbetCharacter.OnFire flags: the header says Final, Native, Protected; reflection holds "
     "BlueprintCallable, Final, Native, Protected"},
    {"BlueprintPureAdded", "game/principal/SteeringBehaviors.h", "UFUNCTION()\n    const FVector CalcForce()",
     "UFUNCTION(BlueprintPure)\n    const FVector CalcForce()", "USteeringBehaviors.CalcForce flags"},
    {"ConstAdded", "game/principal/PrincipalCharacter.h", "TArray<APathWaypoint*> GetShortestPath();",
     "TArray<APathWaypoint*> GetShortestPath() const;",
     "APrincipalCharacter.GetShortestPath flags: the header says Const, Final, Native, Public"},
    {"ParameterRenamed", "game/principal/PrincipalCharacter.h", "FVector Truncate(FVector v, float max);",
     "FVector Truncate(FVector V, float Max);",
     "APrincipalCharacter.Truncate parameters: the header says V, Max; reflection holds v, max"},
    {"ClassSpecifierAdded", "game/BalloonSmokeActor.h", "UCLASS()", "UCLASS(Abstract)",
     "ABalloonSmokeActor class specifiers: the header says Abstract; reflection holds (none)"},
    {"ConfigNamed", "game/SkarnetGameMode.h", "UCLASS()", "UCLASS(Config=Engine)",
     "ASkarnetGameMode config name: the header says Engine; reflection holds Game"},
    {"BaseChanged", "game/principal/PathWaypoint.h", "class APathWaypoint : public AActor",
     "class APathWaypoint : public APawn",
     "APathWaypoint super class: the header says APawn; reflection holds AActor"},
    {"DeclaredSuperDiffers", "game/BalloonSmokeActor.h", "DECLARE_CLASS(ABalloonSmokeActor, AActor)",
     "DECLARE_CLASS(ABalloonSmokeActor, UObject)",
     "ABalloonSmokeActor derives from AActor but DECLARE_CLASS names UObject as its super class"},
    // Markup the reader does not understand.
    {"UnknownSpecifier", "game/principal/PathWaypoint.h", "UPROPERTY(EditAnywhere)",
     "UPROPERTY(EditAnywhere, Category = Path)", "UPROPERTY specifier Category=... is not understood"},
    {"UnknownWord", "game/player/TibbetCharacter.h", "UFUNCTION(BlueprintCallable)",
     "UFUNCTION(BlueprintCallable, Exec)", "UFUNCTION specifier 'Exec' is not understood"},
    {"TwoEditorAccesses", "game/player/StinkBomb.h", "UPROPERTY(VisibleDefaultsOnly)",
     "UPROPERTY(VisibleDefaultsOnly, EditAnywhere)", "UPROPERTY names two accesses of one kind"},
    {"PropertyMarkupOnAFunction", "game/principal/PrincipalCharacter.h",
     "UPROPERTY()\n    USteeringBehaviors* Steering = nullptr;",
     "UPROPERTY()\n    USteeringBehaviors* GetSteering();", "UPROPERTY on a function"},
    {"FunctionMarkupOnAMember", "game/principal/PrincipalCharacter.h",
     "UPROPERTY()\n    USteeringBehaviors* Steering", "UFUNCTION()\n    USteeringBehaviors* Steering",
     "UFUNCTION on a data member"},
    {"MarkupOutsideAReflectedClass", "game/principal/ChaseState.h",
     "    void Enter(APrincipalCharacter* Owner) override;",
     "    UFUNCTION()\n    void Enter(APrincipalCharacter* Owner) override;",
     "UFUNCTION outside the body of a UCLASS class"},
    {"UnclosedList", "game/player/TibbetCharacter.h", "UFUNCTION()\n    void MoveForward",
     "UFUNCTION(\n    void MoveForward", "UFUNCTION specifier 'void' is not understood"},
    {"UnnamedParameter", "game/player/TibbetCharacter.h", "void MoveRight(float Val);",
     "void MoveRight(float);", "a parameter of MoveRight without a name"},
    {"GeneratedBody", "game/SkarnetGameMode.h", "    DECLARE_CLASS(ASkarnetGameMode, AGameMode)",
     "    GENERATED_BODY()", "GENERATED_BODY is not understood in a class body"},
    {"UclassWithoutAClass", "game/TibbetGameMode.h", "class ATibbetGameMode : public AGameMode",
     "enum ATibbetGameMode : public AGameMode", "UCLASS is followed by 'enum', not by a class"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FPlantedFault. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FPlantedFault& Fault, std::ostream* Out)
{
    *Out << Fault.Name;
}

// Adds nothing of its own. TEST_P needs a fixture class that carries the parameter, and its name
// becomes the suite's name.
class PlantedMarkupFault : public testing::TestWithParam<FPlantedFault>
{
};

TEST_P(PlantedMarkupFault, IsReported)
{
    const FPlantedFault& Fault = GetParam();
    // The fault is planted in this copy in memory, and the header on disk is left as it is.
    std::string Text = ReadText(SourceDir / Fault.Header);
    const size_t At = Text.find(Fault.Original);
    // Stops here if the text is gone, because replacing at npos would throw and a case without its
    // fault would prove nothing. An unreadable header ends up here too, since its text is empty.
    ASSERT_NE(At, std::string::npos) << "the header no longer holds the text this case changes";
    // The length comes from Original, as the two texts may differ in size: ClassSpecifierAdded
    // takes out the 8 characters of UCLASS() and puts in the 16 of UCLASS(Abstract).
    Text.replace(At, std::string(Fault.Original).size(), Fault.Planted);

    const std::map<std::string, UClass*> Classes = ModuleClasses();
    // Collects what was found by either route, the differences from reflection or the reader's
    // error, so that one search at the end serves both kinds of fault.
    std::string Report;
    try
    {
        // The whole header is read before the first comparison, so a fault the reader rejects
        // leaves no differences behind, only its error.
        for (const FMarkupClass& Class : ReadHeaderMarkup(Text, Fault.Header))
        {
            const auto Found = Classes.find(Class.Name);
            // No planted text renames a class, so each class read here must still be found. The
            // check also keeps the dereference below from using the end iterator.
            ASSERT_NE(Found, Classes.end()) << Class.Name;
            Report += Lines(CompareWithReflection(Class, *Found->second));
        }
    }
    catch (const FMarkupError& Error)
    {
        Report = Error.what();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the header's path and a colon, as in
        // "game/player/StinkBomb.h:".
        EXPECT_EQ(Report.rfind(std::string(Fault.Header) + ":", 0), 0u)
            << "an error names the file: " << Report;
    }
    // If the fault went unnoticed, Report is empty and the search fails, which is the outcome this
    // test exists to show.
    EXPECT_NE(Report.find(Fault.Reported), std::string::npos) << Report;
}

// Each row of the table becomes a test of its own, named for its fault, as in
// Headers/PlantedMarkupFault.IsReported/ConstAdded. One case can then be run alone, and a new row
// needs no further code.
INSTANTIATE_TEST_SUITE_P(Headers, PlantedMarkupFault, testing::ValuesIn(PlantedFaults),
                         [](const auto& Info) { return std::string(Info.param.Name); });
} // namespace
