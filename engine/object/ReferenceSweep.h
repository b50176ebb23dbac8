#pragma once

// Clearing references to objects that go away, as the platform's garbage collector does: every
// reflected object reference, and every element of a reflected array of references, that points at a
// doomed object becomes null. References the reflection does not know are the owner's business.

#include "engine/core/CoreTypes.h"

#include <vector>

class UObject;

/// The objects that go away together: the ones added and everything inside them.
class FDoomedObjects
{
public:
    /// Adds Object and, recursively, its inner objects.
    void Add(const UObject& Object);
    bool IsEmpty() const { return Objects.empty(); }
    /// Whether Object goes away. [after Seal]
    bool Contains(const UObject* Object) const;
    /// Call once every object is added, before Contains.
    void Seal();

private:
    /// Sorted by address once sealed.
    std::vector<const UObject*> Objects;
};

/// Nulls each reflected reference of Object, and of every object inside it, that points at a doomed
/// object: object properties of its class and its super classes, and each element of their arrays of
/// object references. Returns how many references it cleared.
int32 ClearReferencesToDoomed(UObject& Object, const FDoomedObjects& Doomed);
