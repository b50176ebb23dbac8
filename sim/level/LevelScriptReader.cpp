/*
 * Reads the level's script, an array of timed entries, into four lists of the level: axis spans,
 * actions, property changes and destructions. ReadLevelScript passes the entries one by one to
 * FScriptReader, which picks a form from the keys present and calls the method for that form. Each
 * method checks the keys, reads the members through the shared FLevelReadContext, which reports
 * faults, and appends its result even when a member was faulty. Entries keep their file order
 * within a list, and their times are not compared with those of other entries.
 */
#include "sim/level/LevelReadContext.h"

namespace
{
constexpr const char* EntryForms =
    "one of {\"at\", \"until\", \"axis\", \"value\"}, {\"at\", \"press\"}, {\"at\", \"release\"}, "
    "{\"at\", \"actor\", \"set\", \"value\"} or {\"at\", \"destroy\"}";

enum class EScriptForm
{
    Unknown,
    Axis,
    Press,
    Release,
    Set,
    Destroy,
};

/// The form an entry's keys name; Unknown when they name none or more than one.
EScriptForm FormOf(const nlohmann::json& Entry)
{
    // Form holds the last marker found and Count says whether it was the only one. An entry with
    // "axis" and "press" counts 2 and one with just "at" and "value" counts 0; both give Unknown.
    EScriptForm Form = EScriptForm::Unknown;
    int Count = 0;
    const std::pair<const char*, EScriptForm> Markers[] = {{"axis", EScriptForm::Axis},
                                                           {"press", EScriptForm::Press},
                                                           {"release", EScriptForm::Release},
                                                           {"set", EScriptForm::Set},
                                                           {"destroy", EScriptForm::Destroy}};
    for (const auto& [Key, Marked] : Markers)
    {
        if (Entry.contains(Key))
        {
            Form = Marked;
            ++Count;
        }
    }
    return Count == 1 ? Form : EScriptForm::Unknown;
}

class FScriptReader
{
public:
    explicit FScriptReader(FLevelReadContext& InContext) : Context(InContext), Level(InContext.GetLevel()) {}

    // The methods called here rely on FormOf having found their marker key: they fetch it with
    // Entry.at, which throws when the key is missing.
    void ReadEntry(const nlohmann::json& Entry, const std::string& Pointer)
    {
        if (!Context.ReadObject(Entry, Pointer, EntryForms))
        {
            return;
        }
        switch (FormOf(Entry))
        {
        case EScriptForm::Axis:
            ReadAxis(Entry, Pointer);
            return;
        case EScriptForm::Press:
            ReadAction(Entry, Pointer, "press");
            return;
        case EScriptForm::Release:
            ReadAction(Entry, Pointer, "release");
            return;
        case EScriptForm::Set:
            ReadSet(Entry, Pointer);
            return;
        case EScriptForm::Destroy:
            ReadDestroy(Entry, Pointer);
            return;
        case EScriptForm::Unknown:
            Context.Fault(Pointer, "found a script entry with " + KeysOf(Entry) + ", expected " + EntryForms);
            return;
        }
    }

private:
    static std::string KeysOf(const nlohmann::json& Entry)
    {
        if (Entry.empty())
        {
            return "no keys";
        }
        std::string Keys = "keys ";
        for (const auto& [Key, Value] : Entry.items())
        {
            // The prefix "keys " is 5 characters long, so the first key gets no comma: "at" and
            // "value" give keys "at", "value".
            Keys += (Keys.size() > 5 ? ", \"" : "\"") + Key + '"';
        }
        return Keys;
    }

    // False means that the time was missing or unfit and has been reported. Only ReadAxis needs
    // the result, to know whether the start can be compared.
    bool ReadAt(const nlohmann::json& Entry, const std::string& Pointer, float& Out)
    {
        const auto* At =
            Context.Member(Entry, Pointer, "at", true, "the time in game seconds (a number, at least 0)");
        return At && Context.ReadTime(*At, JsonPointerAppend(Pointer, "at"), Out);
    }

    void ReadAxis(const nlohmann::json& Entry, const std::string& Pointer)
    {
        Context.CheckKeys(Entry, Pointer, {"at", "until", "axis", "value"});
        FAxisScript Axis;
        Axis.Where = Context.Ref(Pointer);
        const bool bStart = ReadAt(Entry, Pointer, Axis.Start);
        const std::string UntilPointer = JsonPointerAppend(Pointer, "until");
        const auto* Until = Context.Member(Entry, Pointer, "until", true,
                                           "the end of the span in game seconds (a number, at least \"at\")");
        // The end is read, and its own faults reported, even when the start failed; the two are
        // compared only when both were read. A span from 2 to 2 passes, one from 2 to 1.5 is a
        // fault. The message can use Entry.at("at") because bStart shows that the key exists.
        if (Until && Context.ReadTime(*Until, UntilPointer, Axis.End) && bStart && Axis.End < Axis.Start)
        {
            Context.Fault(UntilPointer, "found " + DescribeJsonValue(*Until) +
                                            ", expected an end of the span no earlier "
                                            "than its start (\"at\" " +
                                            DescribeJsonValue(Entry.at("at")) + ")");
        }
        Context.ReadName(Entry.at("axis"), JsonPointerAppend(Pointer, "axis"),
                         "an input axis name (a non-empty string)", Axis.Axis);
        if (const auto* Value = Context.Member(Entry, Pointer, "value", true, "the axis value (a number)"))
        {
            Context.ReadFloat(*Value, JsonPointerAppend(Pointer, "value"), "the axis value (a number)",
                              Axis.Value);
        }
        Level.Axes.push_back(std::move(Axis));
    }

    void ReadAction(const nlohmann::json& Entry, const std::string& Pointer, const char* Key)
    {
        // Key is the marker that chose this form, so the other action key cannot be present and
        // "press" and "release" can share this method.
        Context.CheckKeys(Entry, Pointer, {"at", Key});
        FActionScript Action;
        Action.Where = Context.Ref(Pointer);
        // The string_view makes this a comparison of characters; comparing two const char* would
        // compare addresses.
        Action.bPress = std::string_view(Key) == "press";
        ReadAt(Entry, Pointer, Action.Time);
        Context.ReadName(Entry.at(Key), JsonPointerAppend(Pointer, Key),
                         "an input action name (a non-empty string)", Action.Action);
        Level.Actions.push_back(std::move(Action));
    }

    void ReadSet(const nlohmann::json& Entry, const std::string& Pointer)
    {
        Context.CheckKeys(Entry, Pointer, {"at", "actor", "set", "value"});
        FPropertyScript Change;
        Change.Where = Context.Ref(Pointer);
        Change.ActorWhere = Context.Ref(JsonPointerAppend(Pointer, "actor"));
        constexpr const char* ActorExpected = "the name of the actor to change (a non-empty string)";
        if (const auto* Actor = Context.Member(Entry, Pointer, "actor", true, ActorExpected))
        {
            Context.ReadName(*Actor, Change.ActorWhere.Pointer, ActorExpected, Change.Actor);
        }
        // Set as soon as the name is read, so that faults in the time, the property name and the
        // value are reported under this actor. Faults in the keys or in the actor's name come too
        // early for that.
        Context.SetActor(Change.Actor);
        ReadAt(Entry, Pointer, Change.Time);
        // The property's name is the value of "set" here, not a key as in an actor's "properties",
        // so its place comes from Ref and not from KeyRef.
        Change.Property.NameWhere = Context.Ref(JsonPointerAppend(Pointer, "set"));
        Context.ReadName(Entry.at("set"), Change.Property.NameWhere.Pointer,
                         "a property name (a non-empty string)", Change.Property.Name);
        Change.Property.Where = Context.Ref(JsonPointerAppend(Pointer, "value"));
        if (const auto* Value = Context.Member(Entry, Pointer, "value", true, "the property's new value"))
        {
            // Copied, since the script is read through const references and stays whole in the
            // document.
            Change.Property.Value = *Value;
        }
        // No path returns before this line, so the name cannot leak into the faults of the next
        // entry.
        Context.SetActor("");
        Level.PropertyChanges.push_back(std::move(Change));
    }

    void ReadDestroy(const nlohmann::json& Entry, const std::string& Pointer)
    {
        Context.CheckKeys(Entry, Pointer, {"at", "destroy"});
        FDestroyScript Destruction;
        Destruction.Where = Context.Ref(Pointer);
        // The actor's name is itself the value of "destroy", so this is the place to point at when
        // the name is at fault.
        Destruction.ActorWhere = Context.Ref(JsonPointerAppend(Pointer, "destroy"));
        ReadAt(Entry, Pointer, Destruction.Time);
        Context.ReadName(Entry.at("destroy"), Destruction.ActorWhere.Pointer,
                         "the name of the actor to destroy (a non-empty string)", Destruction.Actor);
        Level.Destructions.push_back(std::move(Destruction));
    }

    FLevelReadContext& Context;
    FLevelDesc& Level;
};
} // namespace

void ReadLevelScript(FLevelReadContext& Context, const nlohmann::json& Script, const std::string& Pointer)
{
    if (!Context.ReadArray(Script, Pointer, "the level's script (an array of entries)"))
    {
        return;
    }
    // The reader keeps nothing between entries except its references to the context and the level,
    // so a faulty entry does not affect how the next one is read.
    FScriptReader Reader(Context);
    for (size_t Index = 0; Index < Script.size(); ++Index)
    {
        Reader.ReadEntry(Script[Index], JsonPointerAppend(Pointer, Index));
    }
}
