/*
 * Turns reflected classes into JSON, and that JSON into text for a reader. The description is
 * built from the top down: the package picks its classes, each class its properties and functions,
 * and raw flag bits become word lists through one shared template. The text layout reads nothing
 * but the finished JSON, so both outputs of `skarnet classes` agree, and a key renamed on the
 * writing side must be renamed on the reading side too. No state is kept here; the class list
 * comes from the engine loop, which has to be started first.
 */
#include "sim/commands/ClassCatalog.h"

#include "engine/EngineMinimal.h"
#include "engine/runtime/EngineLoop.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace
{
// Callers must name TFlag themselves, since it cannot be deduced from a nested braced list. The
// words come out in table order, whatever the bit values, and a set bit without a row in the table
// is dropped silently.
template <class TFlag>
nlohmann::json Words(unsigned long long Flags, std::initializer_list<std::pair<TFlag, const char*>> Table)
{
    // Starting from array() makes an empty flag set print as [] instead of null.
    nlohmann::json Out = nlohmann::json::array();
    for (const auto& [Flag, Word] : Table)
    {
        if (Flags & static_cast<unsigned long long>(Flag))
        {
            Out.push_back(Word);
        }
    }
    return Out;
}

// The return bit is tested first, so a return value is never given another role. "const-ref" needs
// both the reference and the const bit; a parameter with just one of them is "in".
std::string ParamRole(const FProperty& Param)
{
    if (Param.HasAnyPropertyFlags(CPF_ReturnParm))
    {
        return "return";
    }
    return Param.HasAnyPropertyFlags(CPF_ReferenceParm) && Param.HasAnyPropertyFlags(CPF_ConstParm)
               ? "const-ref"
               : "in";
}
} // namespace

nlohmann::json Catalog::ClassFlagWords(unsigned Flags)
{
    return Words<EClassFlags>(Flags, {{CLASS_Native, "Native"},
                                      {CLASS_Abstract, "Abstract"},
                                      {CLASS_Config, "Config"},
                                      {CLASS_Transient, "Transient"},
                                      {CLASS_NotPlaceable, "NotPlaceable"},
                                      {CLASS_DefaultToInstanced, "DefaultToInstanced"},
                                      {CLASS_CompiledFromBlueprint, "CompiledFromBlueprint"}});
}

nlohmann::json Catalog::PropertyFlagWords(unsigned long long Flags)
{
    return Words<EPropertyFlags>(Flags, {{CPF_Edit, "Edit"},
                                         {CPF_EditConst, "EditConst"},
                                         {CPF_DisableEditOnInstance, "DisableEditOnInstance"},
                                         {CPF_DisableEditOnTemplate, "DisableEditOnTemplate"},
                                         {CPF_BlueprintVisible, "BlueprintVisible"},
                                         {CPF_BlueprintReadOnly, "BlueprintReadOnly"},
                                         {CPF_Protected, "Protected"},
                                         {CPF_InstancedReference, "InstancedReference"},
                                         {CPF_ExportObject, "ExportObject"},
                                         {CPF_Transient, "Transient"},
                                         {CPF_Parm, "Parm"},
                                         {CPF_OutParm, "OutParm"},
                                         {CPF_ReturnParm, "ReturnParm"},
                                         {CPF_ConstParm, "ConstParm"},
                                         {CPF_ReferenceParm, "ReferenceParm"}});
}

nlohmann::json Catalog::FunctionFlagWords(unsigned Flags)
{
    return Words<EFunctionFlags>(Flags, {{FUNC_Native, "Native"},
                                         {FUNC_Final, "Final"},
                                         {FUNC_Public, "Public"},
                                         {FUNC_Protected, "Protected"},
                                         {FUNC_Private, "Private"},
                                         {FUNC_BlueprintCallable, "BlueprintCallable"},
                                         {FUNC_BlueprintPure, "BlueprintPure"},
                                         {FUNC_Const, "Const"},
                                         {FUNC_HasOutParms, "HasOutParms"}});
}

// Works down from the most restrictive bit. For example, Edit with EditConst and
// DisableEditOnInstance gives "VisibleDefaultsOnly"; Edit with DisableEditOnInstance alone gives
// "EditDefaultsOnly"; Edit alone gives "EditAnywhere".
std::string Catalog::EditorAccess(unsigned long long Flags)
{
    // Without CPF_Edit the property is not shown at all, so the other edit bits mean nothing.
    if (!(Flags & CPF_Edit))
    {
        return "None";
    }
    // The conversion to bool is true for any nonzero result, so a bit above the 32nd is not lost
    // as it would be in an int.
    const bool bDefaultsOnly = Flags & CPF_DisableEditOnInstance;
    if (Flags & CPF_EditConst)
    {
        return bDefaultsOnly ? "VisibleDefaultsOnly" : "VisibleAnywhere";
    }
    if (Flags & CPF_DisableEditOnTemplate)
    {
        return "EditInstanceOnly";
    }
    return bDefaultsOnly ? "EditDefaultsOnly" : "EditAnywhere";
}

// BlueprintReadOnly only counts once BlueprintVisible is set; alone it still yields "None".
std::string Catalog::BlueprintAccess(unsigned long long Flags)
{
    if (!(Flags & CPF_BlueprintVisible))
    {
        return "None";
    }
    return (Flags & CPF_BlueprintReadOnly) ? "ReadOnly" : "ReadWrite";
}

// "public" here says no more than that the Protected bit is clear. The raw words stay under
// "flags", next to the two access words derived from the same bits.
nlohmann::json Catalog::DescribeProperty(const FProperty& Property)
{
    return {{"name", *Property.Name},
            {"kind", *Property.GetKindName()},
            {"editor", EditorAccess(Property.PropertyFlags)},
            {"blueprint", BlueprintAccess(Property.PropertyFlags)},
            {"access", Property.HasAnyPropertyFlags(CPF_Protected) ? "protected" : "public"},
            {"flags", PropertyFlagWords(Property.PropertyFlags)}};
}

// A return value has no field of its own: it stays among the parameters with the role "return",
// and FormatPackageText picks it out from there.
nlohmann::json Catalog::DescribeFunction(const UFunction& Function)
{
    nlohmann::json Params = nlohmann::json::array();
    for (const auto& Param : Function.GetParams())
    {
        // A braced list whose items are all pairs starting with a string becomes a JSON object, so
        // each push adds one object per parameter.
        Params.push_back({{"name", *Param->Name},
                          {"kind", *Param->GetKindName()},
                          {"role", ParamRole(*Param)},
                          {"flags", PropertyFlagWords(Param->PropertyFlags)}});
    }
    return {{"name", *Function.GetName()},
            {"flags", FunctionFlagWords(Function.FunctionFlags)},
            {"parameters", std::move(Params)}};
}

// Class is dereferenced at once and must not be null.
nlohmann::json Catalog::DescribeClass(UClass* Class)
{
    nlohmann::json Properties = nlohmann::json::array();
    for (const auto& Property : Class->GetProperties())
    {
        Properties.push_back(DescribeProperty(*Property));
    }
    // The native function table, in registration order; each entry described by its reflected function.
    nlohmann::json Functions = nlohmann::json::array();
    for (const auto& Entry : Class->GetNativeFunctionTable())
    {
        // Matching goes by name. The table decides the order and what is listed: a reflected
        // function without a table entry is left out, and an entry without a reflected function
        // adds nothing.
        for (UFunction* Function : Class->GetFunctions())
        {
            if (Function->GetName() == Entry.Name)
            {
                Functions.push_back(DescribeFunction(*Function));
            }
        }
    }
    UClass* Super = Class->GetSuperClass();
    // A missing super or within class is written as "" and not null, because FormatPackageText
    // reads these fields as strings and nlohmann throws when a null is read as one.
    return {{"name", *Class->GetName()},
            {"cppName", *Class->CppName},
            {"super", Super ? *Super->GetName() : ""},
            {"config", *Class->ClassConfigName},
            {"within", Class->ClassWithin ? *Class->ClassWithin->GetName() : ""},
            {"flags", ClassFlagWords(Class->ClassFlags)},
            {"properties", std::move(Properties)},
            {"functions", std::move(Functions)}};
}

// The engine must be running, as the classes come from its module list. The package name is echoed
// back as given, whether or not the lookup finds a package.
nlohmann::json Catalog::DescribePackage(const std::string& PackageName)
{
    nlohmann::json Classes = nlohmann::json::array();
    UPackage* Package = FindObject<UPackage>(nullptr, PackageName);
    nlohmann::json PackageFlags = nlohmann::json::array();
    // The lookup may find nothing, so the pointer is tested before its flags are read;
    // "packageFlags" is then an empty array.
    if (Package && (Package->PackageFlags & UPackage::PKG_CompiledIn))
    {
        PackageFlags.push_back("CompiledIn");
    }
    for (UClass* Class : FEngineLoop::GetModuleClasses())
    {
        if (Class->GetOuter() == Package)
        {
            Classes.push_back(DescribeClass(Class));
        }
    }
    return {
        {"package", PackageName}, {"packageFlags", std::move(PackageFlags)}, {"classes", std::move(Classes)}};
}

// Package must have the shape DescribePackage returns: on a const JSON object, operator[] requires
// that the key exists and does not check it in a release build.
std::string Catalog::FormatPackageText(const nlohmann::json& Package)
{
    // Joins words with single spaces: ["Native", "Config"] gives "Native Config", and an empty
    // list gives "-", so the brackets around it are never blank.
    auto Join = [](const nlohmann::json& List)
    {
        std::string Out;
        for (const auto& Word : List)
        {
            if (!Out.empty())
            {
                Out += ' ';
            }
            Out += Word.get<std::string>();
        }
        return Out.empty() ? std::string("-") : Out;
    };
    std::string Out = fmt::format("package {} [{}]\n", Package["package"].get<std::string>(),
                                  Join(Package["packageFlags"]));
    for (const auto& Class : Package["classes"])
    {
        Out += fmt::format("\nclass {} ({}) : {}  config={} within={}  [{}]\n",
                           Class["name"].get<std::string>(), Class["cppName"].get<std::string>(),
                           Class["super"].get<std::string>(), Class["config"].get<std::string>(),
                           Class["within"].get<std::string>(), Join(Class["flags"]));
        for (const auto& P : Class["properties"])
        {
            // The widths are minimums: a longer value pushes the rest of its line to the right and
            // is not cut. 19 and 9 are just the lengths of "VisibleDefaultsOnly" and "ReadWrite",
            // the longest words those columns get.
            Out += fmt::format("  property {:<22} {:<28} editor={:<19} blueprint={:<9} {}\n",
                               P["name"].get<std::string>(), P["kind"].get<std::string>(),
                               P["editor"].get<std::string>(), P["blueprint"].get<std::string>(),
                               P["access"].get<std::string>());
        }
        for (const auto& F : Class["functions"])
        {
            std::string Params;
            // Stays "void" when no parameter has the role "return".
            std::string Result = "void";
            for (const auto& Param : F["parameters"])
            {
                if (Param["role"] == "return")
                {
                    Result = Param["kind"].get<std::string>();
                    continue;
                }
                // The separator depends on whether Params already holds text, not on an index, so
                // a return value listed first leaves no stray comma. A const reference A and a
                // value B, both of kind K, print as "const& A: K, B: K".
                Params += fmt::format("{}{}{}: {}", Params.empty() ? "" : ", ",
                                      Param["role"] == "const-ref" ? "const& " : "",
                                      Param["name"].get<std::string>(), Param["kind"].get<std::string>());
            }
            Out += fmt::format("  function {}({}) -> {}  [{}]\n", F["name"].get<std::string>(), Params,
                               Result, Join(F["flags"]));
        }
    }
    return Out;
}
