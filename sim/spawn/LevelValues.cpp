#include "sim/spawn/LevelValues.h"

#include "engine/object/Class.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/world/Actor.h"
#include "sim/level/LevelReadContext.h"

namespace
{
std::string Found(const nlohmann::json& Value, const std::string& Expected)
{
    return "found " + DescribeJsonValue(Value) + ", expected " + Expected;
}

std::string ClassName(const UClass* Class)
{
    return Class ? Class->GetName().ToStd() : "?";
}

bool IsTriple(const FProperty& Property)
{
    return Property.Kind == EPropertyKind::Struct &&
           (Property.StructName == "Vector" || Property.StructName == "Rotator");
}

std::vector<std::string> NamesOf(const std::map<std::string, FLevelClass>& Actors)
{
    std::vector<std::string> Names;
    for (const auto& [Name, Class] : Actors)
    {
        Names.push_back(Name);
    }
    return Names;
}

void CheckTriple(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                 std::vector<FLevelValueFault>& OutFaults)
{
    bool bNumbers = Value.is_array() && Value.size() == 3;
    for (size_t Index = 0; bNumbers && Index < 3; ++Index)
    {
        bNumbers = Value[Index].is_number();
    }
    if (!bNumbers)
    {
        OutFaults.push_back({Pointer, Found(Value, ExpectedLevelValue(Property))});
        return;
    }
    for (size_t Index = 0; Index < 3; ++Index)
    {
        if (!IsFiniteAsFloat(Value[Index]))
        {
            OutFaults.push_back(
                {JsonPointerAppend(Pointer, Index),
                 Found(Value[Index], "a finite number (" + Property.GetKindName().ToStd() + ")")});
        }
    }
}

void CheckObject(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                 const FLevelValueContext& Context, std::vector<FLevelValueFault>& OutFaults)
{
    const std::string Expected = ExpectedLevelValue(Property);
    if (Value.is_null())
    {
        return;
    }
    if (!Value.is_string())
    {
        OutFaults.push_back({Pointer, Found(Value, Expected)});
        return;
    }
    if (!Context.bReferencesAllowed)
    {
        OutFaults.push_back({Pointer, Found(Value, "null: class defaults cannot refer to actors (" +
                                                       Property.GetKindName().ToStd() + ")")});
        return;
    }
    const std::string Name = Value.get<std::string>();
    const auto It = Context.Actors->find(Name);
    if (It == Context.Actors->end())
    {
        const bool bPlayer = Name == "player";
        const std::string Why =
            bPlayer ? "the game mode gives the player no pawn class" : "no actor is named \"" + Name + "\"";
        OutFaults.push_back({Pointer, Found(Value, Expected + " (" + Why + ")"),
                             bPlayer ? "" : DidYouMean(NearestName(Name, NamesOf(*Context.Actors)))});
        return;
    }
    // An actor of an unknown class has its own fault already.
    if (It->second.IsValid() && !It->second.IsChildOf(Property.PropertyClass))
    {
        OutFaults.push_back({Pointer, "found " + DescribeJsonValue(Value) + ", a " + It->second.Describe() +
                                          ", expected " + Expected});
    }
}

void CheckClass(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                const FLevelValueContext& Context, std::vector<FLevelValueFault>& OutFaults)
{
    const std::string Expected = ExpectedLevelValue(Property);
    if (Value.is_null())
    {
        return;
    }
    if (!Value.is_string())
    {
        OutFaults.push_back({Pointer, Found(Value, Expected)});
        return;
    }
    const std::string Name = Value.get<std::string>();
    std::string Why;
    const FLevelClass Class = Context.Classes->Resolve(Name, Why);
    if (!Class.IsValid())
    {
        OutFaults.push_back({Pointer, Found(Value, Expected + " (" + Why + ")"),
                             DidYouMean(Context.Classes->SuggestClass(Name))});
        return;
    }
    if (!Class.IsChildOf(Property.PropertyClass))
    {
        OutFaults.push_back({Pointer, "found " + DescribeJsonValue(Value) + ", a " + Class.Describe() +
                                          ", expected " + Expected});
    }
}

/// Writes Value at Dest, or with Dest == nullptr only finds out whether it would be written.
bool Convert(const FProperty& Property, void* Dest, const nlohmann::json& Value,
             const FLevelActorLookup* Actors, std::string& OutError)
{
    const std::string Expected = ExpectedLevelValue(Property);
    switch (Property.Kind)
    {
    case EPropertyKind::Float:
        if (!IsFiniteAsFloat(Value))
        {
            OutError = Found(Value, Expected);
            return false;
        }
        if (Dest)
        {
            *static_cast<float*>(Dest) = Value.get<float>();
        }
        return true;
    case EPropertyKind::Bool:
        if (!Value.is_boolean())
        {
            OutError = Found(Value, Expected);
            return false;
        }
        if (Dest)
        {
            *static_cast<bool*>(Dest) = Value.get<bool>();
        }
        return true;
    case EPropertyKind::Struct:
    {
        bool bFits = IsTriple(Property) && Value.is_array() && Value.size() == 3;
        for (size_t Index = 0; bFits && Index < 3; ++Index)
        {
            bFits = IsFiniteAsFloat(Value[Index]);
        }
        if (!bFits)
        {
            OutError = Found(Value, Expected);
            return false;
        }
        const float A = Value[0].get<float>(), B = Value[1].get<float>(), C = Value[2].get<float>();
        if (Dest && Property.StructName == "Vector")
        {
            *static_cast<FVector*>(Dest) = FVector(A, B, C);
        }
        else if (Dest)
        {
            *static_cast<FRotator*>(Dest) = FRotator(A, B, C);
        }
        return true;
    }
    case EPropertyKind::Object:
    case EPropertyKind::Class:
    {
        UObject* Object = nullptr;
        if (!Value.is_null())
        {
            if (!Value.is_string())
            {
                OutError = Found(Value, Expected);
                return false;
            }
            if (Property.Kind == EPropertyKind::Object && !Actors)
            {
                OutError = Found(Value, "null: class defaults cannot refer to actors");
                return false;
            }
            const std::string Name = Value.get<std::string>();
            Object = Property.Kind == EPropertyKind::Object
                         ? Actors->FindActor(Name)
                         : StaticLoadClass(Property.PropertyClass, nullptr, FString(Name));
            if (!Object || !Property.AcceptsObject(Object))
            {
                OutError = Found(Value, Expected + (Object ? "" : " (there is none of that name)"));
                return false;
            }
        }
        if (Dest)
        {
            Property.SetObjectValue(Dest, Object);
        }
        return true;
    }
    case EPropertyKind::Array:
    {
        if (!Value.is_array() || !Property.Inner)
        {
            OutError = Found(Value, Expected);
            return false;
        }
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            if (!Convert(*Property.Inner, nullptr, Value[Index], Actors, OutError))
            {
                OutError += " (element " + std::to_string(Index) + ")";
                return false;
            }
        }
        if (!Dest)
        {
            return true;
        }
        Property.ArrayEmpty(Dest);
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            Property.ArrayAddDefaulted(Dest);
            Convert(*Property.Inner, Property.ArrayElement(Dest, static_cast<int32>(Index)), Value[Index],
                    Actors, OutError);
        }
        return true;
    }
    }
    return false;
}
} // namespace

std::string WhyNotSettable(const FProperty& Property, ELevelValueUse Use)
{
    const bool bEditable =
        Property.HasAnyPropertyFlags(CPF_Edit) && !Property.HasAnyPropertyFlags(CPF_EditConst);
    if (Use == ELevelValueUse::Script)
    {
        // The script plays the part of Blueprint logic, which writes what it may read and write.
        const bool bBlueprintWritable = Property.HasAnyPropertyFlags(CPF_BlueprintVisible) &&
                                        !Property.HasAnyPropertyFlags(CPF_BlueprintReadOnly);
        if (bBlueprintWritable || (bEditable && !Property.HasAnyPropertyFlags(CPF_DisableEditOnInstance)))
        {
            return "";
        }
    }
    if (!Property.HasAnyPropertyFlags(CPF_Edit))
    {
        return "it is not editable";
    }
    if (Property.HasAnyPropertyFlags(CPF_EditConst))
    {
        return "it is visible only, not editable";
    }
    if (Use != ELevelValueUse::ClassDefaults && Property.HasAnyPropertyFlags(CPF_DisableEditOnInstance))
    {
        return "it is editable on class defaults only";
    }
    if (Use == ELevelValueUse::ClassDefaults && Property.HasAnyPropertyFlags(CPF_DisableEditOnTemplate))
    {
        return "it is editable on placed instances only";
    }
    return "";
}

std::string ExpectedLevelValue(const FProperty& Property)
{
    const std::string Kind = Property.GetKindName().ToStd();
    switch (Property.Kind)
    {
    case EPropertyKind::Float:
        return "a number (float)";
    case EPropertyKind::Bool:
        return "true or false (bool)";
    case EPropertyKind::Struct:
        if (Property.StructName == "Vector")
        {
            return "[X, Y, Z], three numbers (struct:Vector)";
        }
        if (Property.StructName == "Rotator")
        {
            return "[pitch, yaw, roll], three numbers (struct:Rotator)";
        }
        return "nothing: a level cannot set a " + Kind;
    case EPropertyKind::Object:
        if (!Property.PropertyClass || !Property.PropertyClass->IsChildOf(AActor::StaticClass()))
        {
            return "null (" + Kind + "; a level names actors only)";
        }
        return "the name of a " + ClassName(Property.PropertyClass) + " actor, or null (" + Kind + ")";
    case EPropertyKind::Class:
        return "the name or content path of a class deriving from " + ClassName(Property.PropertyClass) +
               ", or null (" + Kind + ")";
    case EPropertyKind::Array:
        return "a JSON array (" + Kind + ")";
    }
    return Kind;
}

void CheckLevelValue(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                     const FLevelValueContext& Context, std::vector<FLevelValueFault>& OutFaults)
{
    switch (Property.Kind)
    {
    case EPropertyKind::Float:
        if (!Value.is_number())
        {
            OutFaults.push_back({Pointer, Found(Value, ExpectedLevelValue(Property))});
        }
        else if (!IsFiniteAsFloat(Value))
        {
            OutFaults.push_back({Pointer, Found(Value, "a finite number (float)")});
        }
        return;
    case EPropertyKind::Bool:
        if (!Value.is_boolean())
        {
            OutFaults.push_back({Pointer, Found(Value, ExpectedLevelValue(Property))});
        }
        return;
    case EPropertyKind::Struct:
        if (!IsTriple(Property))
        {
            OutFaults.push_back({Pointer, Found(Value, ExpectedLevelValue(Property))});
            return;
        }
        CheckTriple(Property, Value, Pointer, OutFaults);
        return;
    case EPropertyKind::Object:
        CheckObject(Property, Value, Pointer, Context, OutFaults);
        return;
    case EPropertyKind::Class:
        CheckClass(Property, Value, Pointer, Context, OutFaults);
        return;
    case EPropertyKind::Array:
        if (!Value.is_array() || !Property.Inner)
        {
            OutFaults.push_back({Pointer, Found(Value, ExpectedLevelValue(Property))});
            return;
        }
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            CheckLevelValue(*Property.Inner, Value[Index], JsonPointerAppend(Pointer, Index), Context,
                            OutFaults);
        }
        return;
    }
}

bool WriteLevelValue(const FProperty& Property, void* Dest, const nlohmann::json& Value,
                     const FLevelActorLookup* Actors, std::string& OutError)
{
    return Convert(Property, nullptr, Value, Actors, OutError) &&
           Convert(Property, Dest, Value, Actors, OutError);
}
