#pragma once

// The reflection markup of a class header, read as a programmer of the platform reads it, and compared
// with what the registration block told reflection. The reader is strict: markup it does not
// understand is an error that names the file and line, never something it passes over.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class UClass;

struct FMarkupProperty
{
    std::string Name;
    /// As written inside UPROPERTY(...).
    std::vector<std::string> Specifiers;
    /// "public", "protected" or "private": the section the member stands in.
    std::string Access;
    int Line = 0;
};

struct FMarkupFunction
{
    std::string Name;
    /// As written inside UFUNCTION(...).
    std::vector<std::string> Specifiers;
    std::string Access;
    /// Declared const after its parameter list.
    bool bConst = false;
    /// Parameter names in declaration order.
    std::vector<std::string> Params;
    int Line = 0;
};

struct FMarkupClass
{
    std::string Name;
    /// The base after "class X : public".
    std::string Base;
    /// The super class DECLARE_CLASS names; empty when the body has no DECLARE_CLASS.
    std::string DeclaredSuper;
    /// As written inside UCLASS(...); "Config=Game" keeps its value.
    std::vector<std::string> Specifiers;
    std::vector<FMarkupProperty> Properties;
    std::vector<FMarkupFunction> Functions;
    std::string File;
    int Line = 0;
};

/// Markup this reader does not understand, as "FILE:LINE: what".
class FMarkupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The UCLASS classes of a header's text, in order. Throws FMarkupError on markup it does not
/// understand: an unknown specifier, markup outside a UCLASS class body or on the wrong kind of
/// declaration, an unclosed list.
std::vector<FMarkupClass> ReadHeaderMarkup(std::string_view Text, const std::string& File);

/// Every difference between the markup and the class reflection built, one line each naming the
/// class and member; empty when they agree.
std::vector<std::string> CompareWithReflection(const FMarkupClass& Markup, const UClass& Reflected);
