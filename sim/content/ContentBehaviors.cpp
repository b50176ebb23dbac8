/*
 * Keeps the table of graphs by name and judges the settings given to them. Graphs enter through
 * RegisterBehavior and are found by FindBehavior; CheckBehaviorSettings reports what is wrong with
 * an entry's settings, and GetSetting reads one value, falling back to the default.
 */
#include "sim/content/ContentBehaviors.h"

#include <nlohmann/json.hpp>

#include <map>

namespace
{
// Built on first use, so registration works whatever the order in which static objects start. As a
// std::map it also gives GetBehaviorNames its sorted order.
std::map<std::string, Content::FBehaviorInfo>& Behaviors()
{
    static std::map<std::string, Content::FBehaviorInfo> Map;
    return Map;
}
} // namespace

void Content::RegisterBehavior(FBehaviorInfo Info)
{
    const std::string Key = Info.Name;
    // Registering a name again overwrites the entry in place: a pointer from FindBehavior stays
    // valid but then shows the new graph.
    Behaviors()[Key] = std::move(Info);
}

const Content::FBehaviorInfo* Content::FindBehavior(const std::string& Name)
{
    const auto It = Behaviors().find(Name);
    return It == Behaviors().end() ? nullptr : &It->second;
}

std::vector<std::string> Content::GetBehaviorNames()
{
    std::vector<std::string> Names;
    for (const auto& [Name, Info] : Behaviors())
    {
        Names.push_back(Name);
    }
    return Names;
}

namespace
{
const Content::FBehaviorSetting* FindSetting(const Content::FBehaviorInfo& Behavior, const std::string& Name)
{
    for (const Content::FBehaviorSetting& Setting : Behavior.Settings)
    {
        if (Setting.Name == Name)
        {
            return &Setting;
        }
    }
    return nullptr;
}

std::string KnownSettings(const Content::FBehaviorInfo& Behavior)
{
    if (Behavior.Settings.empty())
    {
        return "none";
    }
    std::string Names;
    for (const Content::FBehaviorSetting& Setting : Behavior.Settings)
    {
        Names += (Names.empty() ? "" : ", ") + Setting.Name;
    }
    return Names;
}
} // namespace

std::vector<Content::FSettingFault> Content::CheckBehaviorSettings(const FBehaviorInfo& Behavior,
                                                                   const nlohmann::json& Settings)
{
    // Null counts as no settings given, which is no fault.
    if (Settings.is_null())
    {
        return {};
    }
    if (!Settings.is_object())
    {
        return {{"", "found " + std::string(Settings.type_name()) + ", expected an object of settings"}};
    }
    std::vector<FSettingFault> Faults;
    for (const auto& [Key, Value] : Settings.items())
    {
        const FBehaviorSetting* Setting = FindSetting(Behavior, Key);
        if (!Setting)
        {
            Faults.push_back({Key,
                              "graph \"" + Behavior.Name + "\" has no setting \"" + Key +
                                  "\", expected one of: " + KnownSettings(Behavior),
                              true});
            continue;
        }
        if (!Value.is_number())
        {
            Faults.push_back({Key, "found " + std::string(Value.type_name()) + ", expected a number (" +
                                       Setting->Meaning + ")"});
            continue;
        }
        const double Number = Value.get<double>();
        // Written as a negated >= so that NaN is refused as well. The upper limit lies just under
        // the largest float: 1e39 is a finite double but would not fit the float GetSetting
        // returns.
        if (!(Number >= Setting->Min) || Number > 3.4e38)
        {
            Faults.push_back({Key, "found " + Value.dump() + ", expected a finite number >= " +
                                       nlohmann::json(Setting->Min).dump() + " (" + Setting->Meaning + ")"});
        }
    }
    return Faults;
}

float Content::GetSetting(const FBehaviorInfo& Behavior, const nlohmann::json& Settings,
                          const std::string& Name)
{
    const FBehaviorSetting* Setting = FindSetting(Behavior, Name);
    const float Default = Setting ? Setting->Default : 0.0f;
    // The order matters: indexing a const json object by a key it lacks is undefined, so contains
    // comes first.
    if (!Settings.is_object() || !Settings.contains(Name) || !Settings[Name].is_number())
    {
        return Default;
    }
    const double Number = Settings[Name].get<double>();
    // The range is tested before the cast, so 1e39 yields the default. Min is not applied here;
    // that check belongs to CheckBehaviorSettings.
    return Number >= -3.4e38 && Number <= 3.4e38 ? static_cast<float>(Number) : Default;
}
