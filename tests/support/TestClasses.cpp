#include "support/TestClasses.h"

IMPLEMENT_CLASS(UTestComponent, "/Script/SkarnetTests", "TestComponent", nullptr, CLASS_None)
void UTestComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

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
    BIND_PROPERTY(bSecret, Protected);
    BIND_FUNCTION(Combine, BlueprintCallable, "A", "B", "C");
    BIND_FUNCTION(GetFriends, None);
    BIND_FUNCTION(Poke, Protected);
    BIND_FUNCTION(Scale, None, "V", "Factor");
    BIND_FUNCTION(Touch, Private, "Hit");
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
    return A + B.X + B.Y + B.Z;
}

static FRegisterCompiledInClasses GRegisterTestClasses("/Script/SkarnetTests",
                                                       {
                                                           COMPILED_IN_CLASS(UTestComponent),
                                                           COMPILED_IN_CLASS(ATestReflected),
                                                       });
