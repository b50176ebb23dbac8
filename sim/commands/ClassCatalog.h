#pragma once

// What reflection knows about a package's classes, as `skarnet classes` prints it.

#include <nlohmann/json_fwd.hpp>

#include <string>

class UClass;
class FProperty;
class UFunction;

namespace Catalog
{
/// {"package", "packageFlags", "classes": [...]} for the classes of PackageName, in registration order.
nlohmann::json DescribePackage(const std::string& PackageName);
nlohmann::json DescribeClass(UClass* Class);
nlohmann::json DescribeProperty(const FProperty& Property);
nlohmann::json DescribeFunction(const UFunction& Function);
/// The same as DescribePackage, laid out for a reader.
std::string FormatPackageText(const nlohmann::json& Package);

/// Words for flag sets, in the platform's spelling.
nlohmann::json ClassFlagWords(unsigned Flags);
nlohmann::json PropertyFlagWords(unsigned long long Flags);
nlohmann::json FunctionFlagWords(unsigned Flags);
/// "EditAnywhere", "EditDefaultsOnly", "VisibleAnywhere", "VisibleDefaultsOnly" or "None".
std::string EditorAccess(unsigned long long Flags);
/// "ReadWrite", "ReadOnly" or "None".
std::string BlueprintAccess(unsigned long long Flags);
} // namespace Catalog
