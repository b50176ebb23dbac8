/*
 * Stores named sockets as offsets from the mesh and answers where they are in the world, which is
 * what places the components attached to them. A name without a socket answers the component's own
 * location.
 */
#include "engine/world/SkeletalMeshComponent.h"

#include "engine/object/ClassBinder.h"

IMPLEMENT_CLASS(USkeletalMeshComponent, "/Script/Engine", "SkeletalMeshComponent", nullptr, CLASS_None)
void USkeletalMeshComponent::StaticBindReflection(TClassBinder<ThisClass>&) {}

USkeletalMeshComponent::USkeletalMeshComponent(const FObjectInitializer& ObjectInitializer)
    : UPrimitiveComponent(ObjectInitializer)
{
}

void USkeletalMeshComponent::SetSocket(const FName& SocketName, const FVector& RelativeOffset)
{
    // Searching first keeps each name in the list once: a second call for a name moves its socket.
    for (FSocket& Socket : Sockets)
    {
        if (Socket.Name == SocketName)
        {
            Socket.Offset = RelativeOffset;
            return;
        }
    }
    Sockets.push_back({SocketName, RelativeOffset});
}

// The pointer leads into Sockets, so it holds only until SetSocket next adds an entry.
const USkeletalMeshComponent::FSocket* USkeletalMeshComponent::FindSocket(const FName& SocketName) const
{
    for (const FSocket& Socket : Sockets)
    {
        if (Socket.Name == SocketName)
        {
            return &Socket;
        }
    }
    return nullptr;
}

FVector USkeletalMeshComponent::GetSocketLocation(const FName& SocketName) const
{
    const FSocket* Socket = FindSocket(SocketName);
    if (!Socket)
    {
        return GetComponentLocation();
    }
    return GetComponentLocation() + GetComponentRotation().RotateVector(Socket->Offset);
}

bool USkeletalMeshComponent::DoesSocketExist(const FName& SocketName) const
{
    return FindSocket(SocketName) != nullptr;
}
