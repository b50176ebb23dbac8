/*
 * Allocates one raw block for a function's parameters, constructs each value in place, and
 * destroys the values before freeing the block.
 */
#include "engine/object/FunctionParams.h"

#include <new>

FFunctionParams::FFunctionParams(UFunction* InFunction) : Function(InFunction)
{
    // Raised to at least 1, as is the size, because an alignment of 0 is not a valid request to
    // operator new.
    const size_t Alignment = static_cast<size_t>(FMath::Max(Function->ParmsAlignment, 1));
    const size_t Size = static_cast<size_t>(FMath::Max(Function->ParmsSize, 1));
    Data = ::operator new(Size, std::align_val_t(Alignment));
    for (const auto& Param : Function->GetParams())
    {
        Param->InitializeValue(Param->ParamPtr(Data));
    }
}

FFunctionParams::~FFunctionParams()
{
    for (const auto& Param : Function->GetParams())
    {
        Param->DestroyValue(Param->ParamPtr(Data));
    }
    // Must equal the alignment given to operator new, so ParmsAlignment may not change while the
    // block lives.
    const size_t Alignment = static_cast<size_t>(FMath::Max(Function->ParmsAlignment, 1));
    ::operator delete(Data, std::align_val_t(Alignment));
}

void BadCallFunctionByName(const UObject* Object, const UFunction* Function, const FString& What)
{
    FatalError(FString::Printf("calling %s on %s: %s", *Function->GetName(), *Object->GetPathName(), *What));
}
