/*
 * Actors and components that leave evidence of what the engine did to them. Their constructors
 * build the component tree and bind hit events, and their overrides and handlers then record each
 * call, either in fields of the object or, for the ticking pair, in the log shared through
 * TestLog. Reflected members are named in StaticBindReflection, and the static object at the end
 * registers the classes under one package.
 */
#include "tests/support/TestClasses.h"

IMPLEMENT_CLASS(UTestComponent, "/Script/SkarnetTests", "TestComponent", nullptr, CLASS_None)
void UTestComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

// Shared by all instances and not reset here, so a test should compare the values before and after
// the step it measures.
int32 ATestReflected::ConstructorRuns = 0;

IMPLEMENT_CLASS(ATestReflected, "/Script/SkarnetTests", "TestReflected", nullptr, CLASS_None)
void ATestReflected::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(Speed, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(Offset, EditDefaultsOnly);
    BIND_PROPERTY(Part, VisibleAnywhere | BlueprintReadOnly);
    BIND_PROPERTY(Friends, EditAnywhere);
    BIND_PROPERTY(PawnClass, EditDefaultsOnly);
    // A protected member can be bound because this function belongs to the class.
    BIND_PROPERTY(bSecret, Protected);
    // The names follow the order of the C++ parameters. Together the bound functions cover
    // differing signatures: a mixed argument list, a const return value, a const method returning
    // an array, a reference parameter and no parameters at all.
    BIND_FUNCTION(Combine, BlueprintCallable, "A", "B", "C");
    BIND_FUNCTION(Scale, None, "V", "Factor");
    BIND_FUNCTION(GetFriends, None);
    BIND_FUNCTION(Touch, Private, "Hit");
    BIND_FUNCTION(Poke, Protected);
}

ATestReflected::ATestReflected(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    ++ConstructorRuns;
    Part = CreateDefaultSubobject<UTestComponent>("Part");
    RootComponent = Part;
}

float ATestReflected::Combine(float A, FVector B, AActor* C)
{
    LastA = A;
    LastB = B;
    LastC = C;
    // The result depends on A and each part of B: A = 1 with B = (2, 3, 4) gives 10. C does not
    // enter the sum and can be checked only through LastC.
    return A + B.X + B.Y + B.Z;
}

std::vector<std::string>& TestLog()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization. Entries from one test stay for the next unless cleared.
    static std::vector<std::string> Log;
    return Log;
}

IMPLEMENT_CLASS(UTestTickComponent, "/Script/SkarnetTests", "TestTickComponent", nullptr, CLASS_None)
void UTestTickComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

UTestTickComponent::UTestTickComponent(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UTestTickComponent::TickComponent(float)
{
    const AActor* Owner = GetOwner();
    const auto* Ticker = Cast<ATestTicker>(Owner);
    // Ticker is null when the owner is another kind of actor, and such an owner is logged
    // regardless. Without an owner there is no name to log, but OnTick below still runs.
    if (Owner && (!Ticker || Ticker->bLog))
    {
        TestLog().push_back(Owner->GetName().ToStd() + ".Component");
    }
    // Calling an empty std::function throws, so the callback is optional only through this check.
    if (OnTick)
    {
        OnTick(*this);
    }
}

IMPLEMENT_CLASS(ATestTicker, "/Script/SkarnetTests", "TestTicker", nullptr, CLASS_None)
void ATestTicker::StaticBindReflection(TClassBinder<ThisClass>&) {}

ATestTicker::ATestTicker(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = true;
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    TickPart = CreateDefaultSubobject<UTestTickComponent>("Ticker");
}

void ATestTicker::BeginPlay()
{
    Super::BeginPlay();
    if (bLog)
    {
        TestLog().push_back(GetName().ToStd() + ".BeginPlay");
    }
}

void ATestTicker::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Counted whether or not bLog is set, and before the callback, so OnTick sees 1 on the first
    // tick.
    ++Ticks;
    if (bLog)
    {
        TestLog().push_back(GetName().ToStd());
    }
    if (OnTick)
    {
        OnTick(*this);
    }
}

IMPLEMENT_CLASS(ATestProjectile, "/Script/SkarnetTests", "TestProjectile", nullptr, CLASS_None)
void ATestProjectile::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_FUNCTION(OnHit, Private, "OtherActor", "OtherComp", "NormalImpulse", "Hit");
}

ATestProjectile::ATestProjectile(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    Sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
    Sphere->InitSphereRadius(10.0f);
    Sphere->SetCollisionProfileName("Projectile");
    // The handler has to be among the functions bound in StaticBindReflection, as OnHit is above.
    Sphere->OnComponentHit.AddDynamic(this, &ATestProjectile::OnHit);
    RootComponent = Sphere;
    Movement = CreateDefaultSubobject<UProjectileMovementComponent>("Movement");
    // The movement drives the root sphere, so the whole actor travels with it; zero gravity scale
    // keeps gravity from bending its path.
    Movement->UpdatedComponent = Sphere;
    Movement->ProjectileGravityScale = 0.0f;
}

void ATestProjectile::OnHit(AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector,
                            const FHitResult& Hit)
{
    // The hit is recorded before Destroy, so the fields are already filled in when destruction
    // starts. LastHit is a copy, while the actor and component are kept as plain pointers that do
    // not own them.
    ++Hits;
    LastOtherActor = OtherActor;
    LastOtherComp = OtherComp;
    LastHit = Hit;
    if (bDestroyOnHit)
    {
        Destroy();
    }
}

void ATestProjectile::ProcessEvent(UFunction* Function, void* Parms)
{
    // Updated before forwarding, so a handler run by the base call already sees this event counted
    // and named. Function is dereferenced and must not be null.
    ++ProcessEventCalls;
    LastProcessedFunction = Function->GetName();
    Super::ProcessEvent(Function, Parms);
}

IMPLEMENT_CLASS(ATestCharacter, "/Script/SkarnetTests", "TestCharacter", nullptr, CLASS_None)
void ATestCharacter::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_FUNCTION(OnCapsuleHit, Private, "OtherActor", "OtherComp", "NormalImpulse", "Hit");
}

ATestCharacter::ATestCharacter(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    PrimaryActorTick.bCanEverTick = true;
    GetCapsuleComponent()->OnComponentHit.AddDynamic(this, &ATestCharacter::OnCapsuleHit);
}

void ATestCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
    Super::SetupPlayerInputComponent(InInputComponent);
    InInputComponent->BindAxis("MoveForward", this, &ATestCharacter::MoveForward);
    InInputComponent->BindAxis("MoveRight", this, &ATestCharacter::MoveRight);
    InInputComponent->BindAxis("Turn", this, &ATestCharacter::Turn);
    // Bound straight to the pawn's own method, so looking up or down leaves no entry in InputLog,
    // unlike the other three axes.
    InInputComponent->BindAxis("LookUp", this, &APawn::AddControllerPitchInput);
    InInputComponent->BindAction("Fire", IE_Pressed, this, &ATestCharacter::FirePressed);
    InInputComponent->BindAction("Fire", IE_Released, this, &ATestCharacter::FireReleased);
    // There is no binding for releasing "Use", so only the press is recorded.
    InInputComponent->BindAction("Use", IE_Pressed, this, &ATestCharacter::UsePressed);
}

namespace
{
std::string AxisEntry(const char* Axis, float Val)
{
    // The %g format drops trailing zeros and keeps six significant digits: 1.0 gives "MoveForward
    // 1" and 0.5 gives "MoveForward 0.5".
    return std::string(Axis) + " " + *FString::Printf("%g", Val);
}

/// The control rotation's axis, level: walking input stays horizontal.
FVector LevelAxis(const APawn& Pawn, EAxis::Type Axis)
{
    FRotator Rotation = Pawn.GetControlRotation();
    // With pitch -60, yaw 90 and no roll, the X axis would be about (0, 0.5, -0.87); clearing the
    // pitch gives (0, 1, 0), full length along the ground.
    Rotation.Pitch = 0.0f;
    return FRotationMatrix(Rotation).GetScaledAxis(Axis);
}
} // namespace

void ATestCharacter::MoveForward(float Val)
{
    // The flag affects only the recording; movement input is added either way. ForwardValues keeps
    // the exact float that the text entry may round.
    if (bLogInput)
    {
        ForwardValues.push_back(Val);
        InputLog.push_back(AxisEntry("MoveForward", Val));
    }
    AddMovementInput(LevelAxis(*this, EAxis::X), Val);
}

void ATestCharacter::MoveRight(float Val)
{
    if (bLogInput)
    {
        InputLog.push_back(AxisEntry("MoveRight", Val));
    }
    AddMovementInput(LevelAxis(*this, EAxis::Y), Val);
}

void ATestCharacter::Turn(float Val)
{
    if (bLogInput)
    {
        InputLog.push_back(AxisEntry("Turn", Val));
    }
    AddControllerYawInput(Val);
}

void ATestCharacter::FirePressed()
{
    InputLog.push_back("Fire pressed");
}

void ATestCharacter::FireReleased()
{
    InputLog.push_back("Fire released");
}

void ATestCharacter::UsePressed()
{
    InputLog.push_back("Use pressed");
}

void ATestCharacter::OnCapsuleHit(AActor*, UPrimitiveComponent*, FVector, const FHitResult&)
{
    ++CapsuleHits;
}

// Constructed during static initialization, ahead of the engine start in the test program's main.
// Each class implemented above has an entry here under the same package path, so a class added to
// this file needs both.
static FRegisterCompiledInClasses GRegisterTestClasses("/Script/SkarnetTests",
                                                       {
                                                           COMPILED_IN_CLASS(UTestComponent),
                                                           COMPILED_IN_CLASS(ATestReflected),
                                                           COMPILED_IN_CLASS(UTestTickComponent),
                                                           COMPILED_IN_CLASS(ATestTicker),
                                                           COMPILED_IN_CLASS(ATestProjectile),
                                                           COMPILED_IN_CLASS(ATestCharacter),
                                                       });
