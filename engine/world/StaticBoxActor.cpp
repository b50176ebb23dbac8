/*
 * Builds a box actor whose reflected BoxExtent is copied to the collision box twice: the default
 * in the constructor, the level's value at begin-play.
 */
#include "engine/world/StaticBoxActor.h"

#include "engine/object/ClassBinder.h"
#include "engine/world/ShapeComponents.h"

IMPLEMENT_CLASS(AStaticBoxActor, "/Script/Engine", "StaticBox", nullptr, CLASS_None)
void AStaticBoxActor::StaticBindReflection(TClassBinder<ThisClass>& Bind)
{
    using namespace Specifiers;
    BIND_PROPERTY(BoxExtent, EditAnywhere | BlueprintReadWrite);
    BIND_PROPERTY(BoxComponent, VisibleAnywhere | BlueprintReadOnly);
}

AStaticBoxActor::AStaticBoxActor(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    BoxComponent = CreateDefaultSubobject<UBoxComponent>("BoxComponent");
    BoxComponent->SetCollisionProfileName("BlockAll");
    // Not registered yet, so this only stores the size.
    BoxComponent->InitBoxExtent(BoxExtent);
    RootComponent = BoxComponent;
}

void AStaticBoxActor::BeginPlay()
{
    // A level sets BoxExtent after the spawn, through reflection.
    BoxComponent->InitBoxExtent(BoxExtent);
    // Runs after the resize, so the base class begins play with the final box.
    Super::BeginPlay();
}
