#pragma once

#include "engine/world/PrimitiveComponent.h"

#include <vector>

/// A character's mesh, reduced to what the game asks of it: named sockets.
class USkeletalMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, UPrimitiveComponent)
    explicit USkeletalMeshComponent(const FObjectInitializer& ObjectInitializer);

    /// Adds or moves a socket. [offset in the component's space, cm]
    void SetSocket(const FName& SocketName, const FVector& RelativeOffset);

    FVector GetSocketLocation(const FName& SocketName) const override;
    bool DoesSocketExist(const FName& SocketName) const override;

private:
    struct FSocket
    {
        FName Name;
        FVector Offset;
    };
    const FSocket* FindSocket(const FName& SocketName) const;
    std::vector<FSocket> Sockets;
};
