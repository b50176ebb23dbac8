/*
 * Builds and tears down the world that the principal's tests run in, and spawns the actors they
 * need. SetUp makes a world, the spawn helpers fill it and set the links and ends of a route, and
 * then play begins. The world is made anew for each test, while GEngine and its messages are
 * shared, so they are cleared on both sides.
 */
#include "tests/game/PrincipalTestWorld.h"
#include "game/Skarnet.h"

IMPLEMENT_CLASS(ARecordingPrincipal, "/Script/SkarnetTests", "RecordingPrincipal", nullptr, CLASS_None)
void ARecordingPrincipal::StaticBindReflection(TClassBinder<ThisClass>&) {}
// A static object, so the class is registered during static initialisation, before a test can ask
// for its StaticClass.
static FRegisterCompiledInClasses GRegisterPrincipalTestClasses("/Script/SkarnetTests",
                                                                {COMPILED_IN_CLASS(ARecordingPrincipal)});

void ARecordingPrincipal::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
    MoveInputs.push_back({WorldDirection, ScaleValue, bForce});
    // Still passed on after recording, or the input would never reach the movement and the
    // principal would stand still.
    Super::AddMovementInput(WorldDirection, ScaleValue, bForce);
}

void FPrincipalTestWorld::SetUp()
{
    ASSERT_NE(GEngine, nullptr);
    GEngine->ClearMessages();
    World = NewObject<UWorld>();
    AskAheadEveryFrame();
}

void FPrincipalTestWorld::AskAheadEveryFrame()
{
    // As a large crowd's frames do: the sanitizers then see the read-ahead meet destroyed actors too.
    World->SetTickReadAheadMinActors(0);
}

void FPrincipalTestWorld::TearDown()
{
    DestroyObject(World);
    GEngine->ClearMessages();
}

void FPrincipalTestWorld::ResetWorld()
{
    // Every actor pointer a test holds from the old world is invalid after this.
    DestroyObject(World);
    World = NewObject<UWorld>();
    AskAheadEveryFrame();
    GEngine->ClearMessages();
}

APathWaypoint* FPrincipalTestWorld::SpawnWaypoint(const FVector& Location)
{
    auto* Waypoint =
        World->SpawnActor<APathWaypoint>(APathWaypoint::StaticClass(), Location, FRotator::ZeroRotator);
    Waypoint->SetRootComponent(Waypoint->CreateDefaultSubobject<USceneComponent>("Root"));
    // Set again because the actor had no root component when it was spawned, and an actor's
    // location is held by its root.
    Waypoint->SetActorLocation(Location);
    return Waypoint;
}

void FPrincipalTestWorld::Link(APathWaypoint* From, std::initializer_list<APathWaypoint*> To)
{
    for (APathWaypoint* Next : To)
    {
        From->NearbyNodes.Add(Next);
    }
}

ARecordingPrincipal* FPrincipalTestWorld::SpawnPrincipal(const FVector& Location, APathWaypoint* Start,
                                                         APathWaypoint* Goal)
{
    auto* Principal = World->SpawnActor<ARecordingPrincipal>(ARecordingPrincipal::StaticClass(), Location,
                                                             FRotator::ZeroRotator);
    // Set after spawning but before play begins, which is when the route between them is planned.
    Principal->Start = Start;
    Principal->Goal = Goal;
    return Principal;
}

ATibbetCharacter* FPrincipalTestWorld::SpawnPlayer(const FVector& Location)
{
    return World->SpawnActor<ATibbetCharacter>(ATibbetCharacter::StaticClass(), Location,
                                               FRotator::ZeroRotator);
}

void FPrincipalTestWorld::BeginPlayQuietly()
{
    World->BeginPlay();
    GEngine->ClearMessages();
}

std::vector<FString> FPrincipalTestWorld::MessageTexts()
{
    std::vector<FString> Texts;
    for (const FOnScreenMessage& Message : GEngine->GetMessages())
    {
        Texts.push_back(Message.Text);
    }
    return Texts;
}
