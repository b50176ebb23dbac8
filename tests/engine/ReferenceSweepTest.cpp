// References to destroyed actors: once the frame that destroyed them ends, every reflected reference to
// them (or to what is inside them) held by the actors that stay is null, as the platform's garbage
// collector leaves it.

#include "tests/engine/WorldFixture.h"

namespace
{
using ReferenceSweepTest = FWorldFixture;

// Holder refers to the doomed actors in four ways: array elements, a component pointer, its owner
// and its instigator. Kept refers only to Holder, so it shows that the sweep leaves live
// references alone. The same set-up runs twice, once destroying inside a tick and once between
// steps.
TEST_F(ReferenceSweepTest, ReferencesToDestroyedActorsAreNullOnceTheirFrameEnds)
{
    enum class EWhen
    {
        DuringAFrame,
        BetweenFrames,
    };
    for (const EWhen When : {EWhen::DuringAFrame, EWhen::BetweenFrames})
    {
        SCOPED_TRACE(When == EWhen::DuringAFrame ? "destroyed during a frame" : "destroyed between frames");
        // The fixture has already set up a world, so it is replaced to give each run fresh actors
        // and a frame count from the start. The last SetUp is matched by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        auto* Holder = Spawn<ATestReflected>(FVector(), FRotator(), "Holder");
        auto* Doomed = Spawn<ATestReflected>(FVector(), FRotator(), "Doomed");
        auto* Kept = Spawn<ATestReflected>(FVector(), FRotator(), "Kept");
        auto* DoomedPawn = Spawn<ATestCharacter>(FVector(0.0f, 500.0f, 0.0f), FRotator(), "DoomedPawn");
        auto* Trigger = Spawn<ATestTicker>(FVector(), FRotator(), "Trigger");
        Trigger->bLog = false;
        // Duplicates and an existing null make sure that every matching element is cleared, not
        // just the first, and that positions do not shift.
        Holder->Friends = {Doomed, Kept, Doomed, DoomedPawn, nullptr, Kept};
        // A reference into the doomed actor: its component.
        Holder->Part = Doomed->Part;
        Holder->SetOwner(Doomed);
        Holder->Instigator = DoomedPawn;
        Kept->Friends = {Holder};
        Kept->SetOwner(Holder);
        Kept->Instigator = nullptr;
        World->BeginPlay();

        std::vector<AActor*> FriendsLaterInTheFrame;
        Trigger->OnTick = [&](ATestTicker& Self)
        {
            // Frame 1 passes untouched and the destruction falls in frame 2, which the Step(1) in
            // the else branch below runs. Both ways to destroy an actor are used.
            if (When == EWhen::DuringAFrame && Self.GetWorld()->GetFrameNumber() == 2)
            {
                Doomed->Destroy();
                World->DestroyActor(DoomedPawn);
            }
        };
        // Ticks after the trigger: what it sees is the frame's middle.
        Spawn<ATestTicker>(FVector(), FRotator(), "Reader")->OnTick = [&](ATestTicker& Self)
        {
            Self.bLog = false;
            if (Self.GetWorld()->GetFrameNumber() == 2)
            {
                // Copies the elements, because Holder's own array is changed when the frame ends.
                FriendsLaterInTheFrame.assign(Holder->Friends.begin(), Holder->Friends.end());
            }
        };
        Step(1);
        if (When == EWhen::BetweenFrames)
        {
            // No step follows in this case, so the checks below require the references to be null
            // as soon as the calls return.
            Doomed->Destroy();
            World->DestroyActor(DoomedPawn);
        }
        else
        {
            Step(1);
            EXPECT_EQ(FriendsLaterInTheFrame,
                      (std::vector<AActor*>{Doomed, Kept, Doomed, DoomedPawn, nullptr, Kept}))
                << "the doomed stay readable until the frame ends";
        }
        EXPECT_EQ(World->FindActorByName("Doomed"), nullptr);
        EXPECT_EQ(World->FindActorByName("DoomedPawn"), nullptr);
        EXPECT_EQ(std::vector<AActor*>(Holder->Friends.begin(), Holder->Friends.end()),
                  (std::vector<AActor*>{nullptr, Kept, nullptr, nullptr, nullptr, Kept}))
            << "each element that named a destroyed actor, and only those";
        EXPECT_EQ(Holder->Part, nullptr) << "a reference to a component of a destroyed actor";
        EXPECT_EQ(Holder->GetOwner(), nullptr);
        EXPECT_EQ(Holder->GetInstigator(), nullptr);
        EXPECT_EQ(std::vector<AActor*>(Kept->Friends.begin(), Kept->Friends.end()),
                  std::vector<AActor*>{Holder})
            << "references to actors that stay are kept";
        EXPECT_EQ(Kept->GetOwner(), Holder);
        // Runs two more frames with the nulls in place before checking the length again.
        Step(2);
        EXPECT_EQ(Holder->Friends.Num(), 6) << "arrays keep their length";
    }
}

// Here the actor being destroyed is the one whose tick is running. After that single frame both
// arrays have a null where Self stood, and Watcher has lost its owner.
TEST_F(ReferenceSweepTest, AnActorDestroyedFromItsOwnTickLeavesNoReferenceToItself)
{
    auto* Self = Spawn<ATestTicker>(FVector(), FRotator(), "Self");
    auto* Watcher = Spawn<ATestReflected>(FVector(), FRotator(), "Watcher");
    auto* Other = Spawn<ATestReflected>(FVector(), FRotator(), "Other");
    Watcher->Friends = {Self, Other};
    Watcher->SetOwner(Self);
    // The destroyed actor's own references need no clearing: it is gone.
    Other->Friends = {Watcher, Self};
    Self->OnTick = [](ATestTicker& Me) { Me.Destroy(); };
    World->BeginPlay();
    Step(1);
    EXPECT_EQ(std::vector<AActor*>(Watcher->Friends.begin(), Watcher->Friends.end()),
              (std::vector<AActor*>{nullptr, Other}));
    EXPECT_EQ(Watcher->GetOwner(), nullptr);
    EXPECT_EQ(std::vector<AActor*>(Other->Friends.begin(), Other->Friends.end()),
              (std::vector<AActor*>{Watcher, nullptr}));
}
} // namespace
