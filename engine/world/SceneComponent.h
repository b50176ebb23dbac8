#pragma once

#include "engine/core/PlatformMisc.h"
#include "engine/world/ActorComponent.h"

#include <cstddef>

struct FHitResult;

/// A component with a place in the world. An attached component's place is relative to its parent
/// (at the parent's socket, when it names one); a root component's relative place is its world place.
class USceneComponent : public UActorComponent
{
    DECLARE_CLASS(USceneComponent, UActorComponent)
    explicit USceneComponent(const FObjectInitializer& ObjectInitializer);

    FRotator RelativeRotation;
    /// Velocity of the component, in cm/s, as movement last left it.
    FVector ComponentVelocity;
    // Last, next to AttachParent: GetComponentLocation reads the two, and their 24 bytes mostly share
    // a cache line.
    FVector RelativeLocation;

    FVector GetComponentLocation() const { return AttachParent ? GetAttachedLocation() : RelativeLocation; }
    FRotator GetComponentRotation() const;
    void SetWorldLocation(const FVector& NewLocation);
    void SetWorldRotation(const FRotator& NewRotation);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
    FVector GetForwardVector() const { return GetComponentRotation().Vector(); }
    /// Asks the caches for what GetComponentLocation reads of the component at Component, an address
    /// kept from an earlier look that may have gone stale (a wasted request then, nothing else). Reads
    /// nothing; null asks for nothing.
    static void PrefetchLocation(const void* Component);

    /// Moves by Delta and turns to NewRotation. A scene component has no body, so it never sweeps;
    /// primitive components stop at the first blocking body when bSweep is set. False, and no move,
    /// when Delta or NewRotation is not finite. OutHit (optional) receives the blocking hit, if any.
    virtual bool MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep,
                               FHitResult* OutHit = nullptr);

    void AttachTo(USceneComponent* Parent, const FName& SocketName = FName());
    USceneComponent* GetAttachParent() const { return AttachParent; }
    const FName& GetAttachSocketName() const { return AttachSocketName; }

    /// A socket's world location; a component without that socket answers its own location.
    virtual FVector GetSocketLocation(const FName& SocketName) const;
    virtual FRotator GetSocketRotation(const FName& SocketName) const;
    virtual bool DoesSocketExist(const FName& SocketName) const;

protected:
    /// Called after the component's world location or attachment changed.
    virtual void OnPlacementChanged() {}

private:
    /// GetComponentLocation of an attached component: at its parent's socket.
    FVector GetAttachedLocation() const;

    USceneComponent* AttachParent = nullptr;
    FName AttachSocketName;
};

inline void USceneComponent::PrefetchLocation(const void* Component)
{
    if (!Component)
    {
        return;
    }
    // The offsets of a class with a virtual table are the compiler's to give; both compilers give them.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
    constexpr int32 Place = static_cast<int32>(offsetof(USceneComponent, RelativeLocation));
    constexpr int32 Parent = static_cast<int32>(offsetof(USceneComponent, AttachParent));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    // Two lines at most: the fields lie within one line's length of each other.
    static_assert(Parent + int32(sizeof(USceneComponent*)) - Place <= FPlatformMisc::CacheLineSize);
    FPlatformMisc::Prefetch(Component, Place);
    FPlatformMisc::Prefetch(Component, Parent + int32(sizeof(USceneComponent*)) - 1);
}
