#pragma once

#include "engine/object/Class.h"

#include <cassert>

/// The call frame a native entry point reads its parameters from, in declaration order.
struct FFrame
{
    FFrame(UObject* InObject, UFunction* InNode, void* InLocals)
        : Object(InObject), Node(InNode), Locals(static_cast<uint8*>(InLocals))
    {
    }

    /// The next parameter's value. T must be the parameter's declared (decayed) type.
    template <class T>
    T& StepCompiledIn()
    {
        assert(!bFinished && NextParam < Node->NumInputParams());
        const FProperty& Param = *Node->GetParams()[static_cast<size_t>(NextParam++)];
        assert(Param.ElementSize == static_cast<int32>(sizeof(T)));
        return *reinterpret_cast<T*>(Locals + Param.Offset);
    }

    /// Every parameter has been read; the native call follows.
    void Finish() { bFinished = true; }

    UObject* Object;
    UFunction* Node;
    uint8* Locals;
    int32 NextParam = 0;
    bool bFinished = false;
};
