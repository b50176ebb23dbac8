/*
 * Fits JSON values to reflected properties in two passes: a dry run that gathers the faults, and
 * then, if there were none and a destination was given, the same walk again with writing. Convert
 * picks a routine by the property's kind, and arrays call back into it for their elements. Names
 * are looked up through FLevelValueNames; the dry run notes the objects found and the write takes
 * them back in order, so both passes must meet the names in the same sequence. The rules on what
 * may be set, the texts of what is expected and the table of actor classes used before spawning
 * are here too.
 */
#include "sim/spawn/LevelValues.h"

#include "engine/object/Class.h"
#include "engine/runtime/ContentRegistry.h"
#include "engine/world/Actor.h"
#include "sim/io/JsonPointer.h"
#include "sim/level/Diagnostics.h"
#include "sim/level/LevelReadContext.h"

#include <algorithm>

namespace
{
std::string Found(const nlohmann::json& Value, const std::string& Expected)
{
    return "found " + DescribeJsonValue(Value) + ", expected " + Expected;
}

// The "?" lets a message be built for a property that has no class.
std::string ClassName(const UClass* Class)
{
    return Class ? Class->GetName().ToStd() : "?";
}

// The two structs a level can set. A struct of another name fails in ConvertTriple, with a text
// saying that a level cannot set it.
bool IsTriple(const FProperty& Property)
{
    return Property.Kind == EPropertyKind::Struct &&
           (Property.StructName == "Vector" || Property.StructName == "Rotator");
}

/// One value: checked, and written at Dest unless Dest is nullptr (the dry run).
class FValueConverter
{
public:
    FValueConverter(const FLevelValueNames& InNames, std::vector<FLevelValueFault>& InFaults)
        : Names(InNames), Faults(InFaults)
    {
    }

    /// From now on, what each name found stands for is kept (the first RecordedMax of them), and a write
    /// after the next dry run of the same value takes them in the same order instead of looking the names
    /// up again.
    void RecordReferences() { bRecording = true; }

    // Dest is the storage of this very property, and the casts below rely on its type matching the
    // kind. A false result comes with at least one fault added.
    bool Convert(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                 void* Dest)
    {
        switch (Property.Kind)
        {
        case EPropertyKind::Float:
            return ConvertFloat(Property, Value, Pointer, Dest);
        case EPropertyKind::Bool:
            // Only the JSON literals count: 0, 1 and "true" are faults.
            if (!Value.is_boolean())
            {
                return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
            }
            if (Dest)
            {
                *static_cast<bool*>(Dest) = Value.get<bool>();
            }
            return true;
        case EPropertyKind::Struct:
            return ConvertTriple(Property, Value, Pointer, Dest);
        case EPropertyKind::Object:
        case EPropertyKind::Class:
            return ConvertReference(Property, Value, Pointer, Dest);
        case EPropertyKind::Array:
            return ConvertArray(Property, Value, Pointer, Dest);
        }
        return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
    }

private:
    // The constant false lets a caller report a fault and fail in one statement.
    bool Fault(const std::string& Pointer, std::string Message, std::string Hint = {})
    {
        Faults.push_back({Pointer, std::move(Message), std::move(Hint)});
        return false;
    }

    bool ConvertFloat(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                      void* Dest)
    {
        if (!Value.is_number())
        {
            return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
        }
        // A JSON number can be too large for a float: 1e39 is a number, but the largest float is
        // about 3.4e38. This must come before the value is read as a float.
        if (!IsFiniteAsFloat(Value))
        {
            return Fault(Pointer, Found(Value, "a finite number (float)"));
        }
        if (Dest)
        {
            *static_cast<float*>(Dest) = Value.get<float>();
        }
        return true;
    }

    bool ConvertTriple(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                       void* Dest)
    {
        // The order of the tests guards the indexing: elements are read only once the value is
        // known to be an array of three. A wrong shape is one fault for the whole value, so [1,
        // "a", 3] is reported at Pointer and not at its second element.
        bool bNumbers = IsTriple(Property) && Value.is_array() && Value.size() == 3;
        for (size_t Index = 0; bNumbers && Index < 3; ++Index)
        {
            bNumbers = Value[Index].is_number();
        }
        if (!bNumbers)
        {
            return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
        }
        bool bFinite = true;
        // The range is checked for each component, without stopping at the first bad one: [1e39,
        // 0, 1e39] gives two faults, at "/0" and "/2" below Pointer.
        for (size_t Index = 0; Index < 3; ++Index)
        {
            if (!IsFiniteAsFloat(Value[Index]))
            {
                bFinite =
                    Fault(JsonPointerAppend(Pointer, Index),
                          Found(Value[Index], "a finite number (" + Property.GetKindName().ToStd() + ")"));
            }
        }
        // Ends both a failed check and a good dry run. Past this point all three numbers fit and
        // there is somewhere to put them.
        if (!bFinite || !Dest)
        {
            return bFinite;
        }
        const float A = Value[0].get<float>(), B = Value[1].get<float>(), C = Value[2].get<float>();
        if (Property.StructName == "Vector")
        {
            *static_cast<FVector*>(Dest) = FVector(A, B, C);
        }
        else
        {
            *static_cast<FRotator*>(Dest) = FRotator(A, B, C);
        }
        return true;
    }

    bool ConvertReference(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                          void* Dest)
    {
        // Stays nullptr for a JSON null, which clears the reference when written. Null skips the
        // tests below, so it is accepted on class defaults too.
        UObject* Object = nullptr;
        if (!Value.is_null())
        {
            if (!Value.is_string())
            {
                return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
            }
            const bool bActor = Property.Kind == EPropertyKind::Object;
            if (bActor && !Names.AllowsActors())
            {
                return Fault(Pointer, Found(Value, "null: class defaults cannot refer to actors (" +
                                                       Property.GetKindName().ToStd() + ")"));
            }
            // Reached with a Dest only after a dry run in which this name was found and its class
            // accepted, so the checks are not repeated. Nulls take no slot in either pass, which
            // keeps the two in step: ["A", null, "B"] records two objects and takes two. Of 20
            // names, the first 16 come from the record and the last 4 are looked up again.
            if (Dest && NextRecorded < RecordedCount)
            {
                Property.SetObjectValue(Dest, Recorded[NextRecorded++]);
                return true;
            }
            const std::string& Name = Value.get_ref<const std::string&>();
            const FLevelReference Reference = bActor ? Names.FindActor(Name) : Names.FindClass(Name);
            if (!Reference.bFound)
            {
                return Fault(Pointer, Found(Value, ExpectedLevelValue(Property) + " (" + Reference.Why + ")"),
                             DidYouMean(Reference.Suggestion));
            }
            // An actor of an unknown class has its own fault already.
            if (Reference.Class.IsValid() && !Reference.Class.IsChildOf(Property.PropertyClass))
            {
                return Fault(Pointer, "found " + DescribeJsonValue(Value) + ", a " +
                                          Reference.Class.Describe() + ", expected " +
                                          ExpectedLevelValue(Property));
            }
            Object = Reference.Object;
            // Recording is on only when a write will follow. Names beyond the limit are simply not
            // kept, and the write then falls back to the lookup.
            if (bRecording && !Dest && RecordedCount < RecordedMax)
            {
                Recorded[RecordedCount++] = Object;
            }
        }
        if (Dest)
        {
            Property.SetObjectValue(Dest, Object);
        }
        return true;
    }

    bool ConvertArray(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                      void* Dest)
    {
        // Inner describes the elements and is dereferenced below, so an array property without it
        // is a fault.
        if (!Value.is_array() || !Property.Inner)
        {
            return Fault(Pointer, Found(Value, ExpectedLevelValue(Property)));
        }
        if (Dest)
        {
            // The old elements must go first: new ones are appended and then addressed by their
            // JSON index, which is right only if the array starts empty.
            Property.ArrayEmpty(Dest, static_cast<int32>(Value.size()));
        }
        bool bFits = true;
        // One pointer for all the elements, each index written over the last.
        std::string ElementPointer = Pointer;
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            ElementPointer.resize(Pointer.size());
            ElementPointer += '/';
            AppendJsonPointerIndex(ElementPointer, Index);
            void* Element = nullptr;
            if (Dest)
            {
                Property.ArrayAddDefaulted(Dest);
                // The address is taken after the element is added, as growth can move the storage.
                // One from an earlier turn must not be kept.
                Element = Property.ArrayElement(Dest, static_cast<int32>(Index));
            }
            // Convert stands before the && so that it runs even after an earlier element failed.
            // The other way round, the first bad element would hide the faults of the rest.
            bFits = Convert(*Property.Inner, Value[Index], ElementPointer, Element) && bFits;
        }
        return bFits;
    }

    const FLevelValueNames& Names;
    std::vector<FLevelValueFault>& Faults;
    /// A waypoint's links, and more.
    static constexpr int32 RecordedMax = 16;
    bool bRecording = false;
    UObject* Recorded[RecordedMax] = {};
    int32 RecordedCount = 0;
    // The next entry the write takes. It moves only in the write, while RecordedCount moves only
    // in the dry run.
    int32 NextRecorded = 0;
};
} // namespace

std::string WhyNotSettable(const FProperty& Property, ELevelValueUse Use)
{
    const bool bEditable =
        Property.HasAnyPropertyFlags(CPF_Edit) && !Property.HasAnyPropertyFlags(CPF_EditConst);
    // A script has two ways in: the property is writable by Blueprint, or it is editable on an
    // instance. So a property that is Blueprint-writable but editable on defaults only can be set
    // by a script and not on a placed actor.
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
    // A script use that was not let through above meets one of the next three tests, so it does
    // not reach the empty answer at the end.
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
        // Actors are the only objects a level can name, so a property of another object class can
        // take nothing but null.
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

// Names and Classes run in parallel, and ByName holds the index into both, so all three grow
// together.
void FLevelActorClasses::Reserve(size_t Count)
{
    ByName.Reserve(Count);
    Names.reserve(Count);
    Classes.reserve(Count);
}

void FLevelActorClasses::Add(std::string_view Name, const FLevelClass& Class)
{
    // The table answers with the index the name has. For a new name that is the one offered, and
    // the entry is appended; for a repeated one it is the older index. Adding "A", "B", "A" offers
    // 2 the third time and gets 0, so the second "A" is dropped and its class ignored.
    if (ByName.Add(Name, static_cast<uint32_t>(Names.size())) == Names.size())
    {
        Names.push_back(Name);
        Classes.push_back(Class);
    }
}

const FLevelClass* FLevelActorClasses::Find(std::string_view Name) const
{
    const uint32_t Index = ByName.Find(Name);
    // The pointer is good until an Add makes Classes grow.
    return Index == FNameTable::NoIndex ? nullptr : &Classes[Index];
}

const std::vector<std::string>& FLevelActorClasses::SortedNames() const
{
    // Comparing sizes is enough to tell a stale copy, because names are only added, not removed or
    // renamed.
    if (Sorted.size() != Names.size())
    {
        Sorted.assign(Names.begin(), Names.end());
        std::sort(Sorted.begin(), Sorted.end());
    }
    return Sorted;
}

// Object stays nullptr, as no actor exists yet. A found actor may still have an invalid class,
// which the caller must allow for.
FLevelReference FLevelCheckNames::FindActor(const std::string& Name) const
{
    FLevelReference Reference;
    if (const FLevelClass* Class = Actors.Find(Name))
    {
        Reference.bFound = true;
        Reference.Class = *Class;
        return Reference;
    }
    // Gets its own reason and no suggestion: the name is spelled right, but the level has no such
    // pawn.
    if (Name == "player")
    {
        Reference.Why = "the game mode gives the player no pawn class";
        return Reference;
    }
    Reference.Why = "no actor is named \"" + Name + "\"";
    Reference.Suggestion = NearestName(Name, Actors.SortedNames());
    return Reference;
}

FLevelReference FLevelCheckNames::FindClass(const std::string& Name) const
{
    FLevelReference Reference;
    // Resolve fills in the reason when it fails. Object is not set here, so these names serve for
    // checking; a write through them would store nullptr.
    Reference.Class = Classes.Resolve(Name, Reference.Why);
    Reference.bFound = Reference.Class.IsValid();
    if (!Reference.bFound)
    {
        Reference.Suggestion = Classes.SuggestClass(Name);
    }
    return Reference;
}

bool ConvertLevelValue(const FProperty& Property, const nlohmann::json& Value, const std::string& Pointer,
                       const FLevelValueNames& Names, void* Dest, std::vector<FLevelValueFault>& OutFaults)
{
    // Made anew for each value, so objects recorded for one value cannot end up in another.
    FValueConverter Converter(Names, OutFaults);
    if (Dest)
    {
        Converter.RecordReferences();
    }
    // The dry run first, so that nothing is written unless all of it fits.
    return Converter.Convert(Property, Value, Pointer, nullptr) &&
           (!Dest || Converter.Convert(Property, Value, Pointer, Dest));
}
