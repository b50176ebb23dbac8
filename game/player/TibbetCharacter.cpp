/*
 * Turns player input into movement, view changes and state flags, and spawns stink bombs.
 * SetupPlayerInputComponent ties the named axes and actions to the handlers. The movement handlers
 * read the controller's rotation rather than the actor's, so the player walks relative to the
 * view. A throw takes two steps: the "Throw" press only sets ShouldThrow, and OnFire, which is
 * callable from Blueprint, does the spawning without reading or clearing that flag.
 */
#include "game/player/TibbetCharacter.h"

#include "game/Skarnet.h"

#include "game/player/StinkBomb.h"

IMPLEMENT_CLASS(ATibbetCharacter, SKARNET_PACKAGE, "TibbetCharacter", nullptr, CLASS_None)
void ATibbetCharacter::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(ShouldThrow, EditAnywhere | BlueprintReadWrite | Protected);
    BIND_PROPERTY(MuzzleOffset, EditAnywhere | BlueprintReadWrite | Protected);
    BIND_PROPERTY(ProjectileClass, EditDefaultsOnly | Protected);
    BIND_PROPERTY(IsActionHeld, EditAnywhere | BlueprintReadWrite | Protected);
    BIND_PROPERTY(TibbetPoints, EditAnywhere | BlueprintReadWrite | Protected);

    BIND_FUNCTION(MoveForward, Protected, "Val");
    BIND_FUNCTION(MoveRight, Protected, "Val");
    BIND_FUNCTION(Turn, Protected, "Val");
    BIND_FUNCTION(OnAction, Protected);
    BIND_FUNCTION(OffAction, Protected);
    BIND_FUNCTION(SetShouldThrow, Protected);
    BIND_FUNCTION(OnFire, BlueprintCallable | Protected);
}

namespace
{
constexpr float MessageSeconds = 5.0f;
/// How far below the throw socket a bomb appears. [cm]
constexpr float ThrowDrop = 50.0f;
/// How far above the character's facing a bomb leaves. [degrees]
constexpr float ThrowPitch = 30.0f;
} // namespace

ATibbetCharacter::ATibbetCharacter(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    ProjectileClass = nullptr;
    PrimaryActorTick.bCanEverTick = true;
}

void ATibbetCharacter::BeginPlay()
{
    Super::BeginPlay();
    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(-1, MessageSeconds, FColor::Green,
                                         TEXT("We are using TibbetCharacter"));
    }
    // These resets overwrite whatever the Blueprint defaults or a placed instance held, so
    // starting values edited there for the three properties do not last past this point.
    IsActionHeld = false;
    ShouldThrow = false;
    TibbetPoints = 0.0f;
}

void ATibbetCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
}

void ATibbetCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
    Super::SetupPlayerInputComponent(InInputComponent);
    // Axis handlers are called every frame with the current value, zero included, which is why the
    // movement handlers return early on 0.
    InInputComponent->BindAxis("MoveForward", this, &ATibbetCharacter::MoveForward);
    InInputComponent->BindAxis("MoveRight", this, &ATibbetCharacter::MoveRight);
    InInputComponent->BindAxis("Turn", this, &ATibbetCharacter::Turn);
    InInputComponent->BindAxis("LookUp", this, &APawn::AddControllerPitchInput);
    InInputComponent->BindAction("Throw", IE_Pressed, this, &ATibbetCharacter::SetShouldThrow);
    // Press and release come in under two different action names, so the input settings must map
    // both to the same key for IsActionHeld to follow that key.
    InInputComponent->BindAction("Action", IE_Pressed, this, &ATibbetCharacter::OnAction);
    InInputComponent->BindAction("DisAction", IE_Released, this, &ATibbetCharacter::OffAction);
}

void ATibbetCharacter::MoveForward(float Val)
{
    if (Controller == nullptr || Val == 0.0f)
    {
        return;
    }
    FRotator Rotation = Controller->GetControlRotation();
    // Walking and jumping stay level; swimming and flying follow the view.
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (Movement && (Movement->IsMovingOnGround() || Movement->IsFalling()))
    {
        // With the view pitched 60 degrees down, the forward axis would keep only half its length
        // along the ground; at zero pitch it keeps all of it, so looking down does not weaken the
        // input.
        Rotation.Pitch = 0.0f;
    }
    const FVector Direction = FRotationMatrix(Rotation).GetScaledAxis(EAxis::X);
    AddMovementInput(Direction, Val);
}

void ATibbetCharacter::MoveRight(float Val)
{
    if (Controller == nullptr || Val == 0.0f)
    {
        return;
    }
    const FRotator Rotation = Controller->GetControlRotation();
    // No pitch correction is needed here: without roll, the right axis stays level at any pitch. A
    // yaw of 90 degrees gives (-1, 0, 0).
    const FVector Direction = FRotationMatrix(Rotation).GetScaledAxis(EAxis::Y);
    AddMovementInput(Direction, Val);
}

void ATibbetCharacter::Turn(float Val)
{
    AddControllerYawInput(Val);
}

void ATibbetCharacter::OnAction()
{
    IsActionHeld = true;
    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(-1, MessageSeconds, FColor::Blue, TEXT("E is held down"));
    }
}

void ATibbetCharacter::OffAction()
{
    IsActionHeld = false;
    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(-1, MessageSeconds, FColor::Blue, TEXT("E is "));
    }
}

void ATibbetCharacter::SetShouldThrow()
{
    // Pressing again before the flag is lowered changes nothing, so requests do not queue up.
    ShouldThrow = true;
}

void ATibbetCharacter::OnFire()
{
    // Reads as none when unset or when it names a class that is not a stink bomb.
    if (!ProjectileClass)
    {
        return;
    }
    FVector SpawnLocation = GetMesh()->GetSocketLocation("Throw_Socket");
    // The drop is along the world's Z axis, whatever way the mesh or socket is turned.
    SpawnLocation.Z -= ThrowDrop;
    FRotator SpawnRotation = GetActorRotation();
    SpawnRotation.Pitch += ThrowPitch;

    UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }
    FActorSpawnParameters SpawnParams;
    SpawnParams.Owner = this;
    SpawnParams.Instigator = Instigator;
    AStinkBomb* const Bomb =
        World->SpawnActor<AStinkBomb>(ProjectileClass, SpawnLocation, SpawnRotation, SpawnParams);
    // Spawning can fail, and then there is no bomb to launch and the throw ends without a message.
    if (!Bomb)
    {
        return;
    }
    // Uses the raised rotation, not the actor's own. Facing along X with no pitch, the direction
    // is about (0.87, 0, 0.5), which at the bomb's default 800 cm/s becomes roughly (693, 0, 400).
    const FVector LaunchDirection = FRotationMatrix(SpawnRotation).GetScaledAxis(EAxis::X);
    Bomb->InitVelocity(LaunchDirection);
}
