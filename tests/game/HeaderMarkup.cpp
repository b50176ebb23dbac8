/*
 * Turns a header's text into a list of marked-up classes and reports where they disagree with a
 * UClass. Tokenize cuts the text into tokens with line numbers, and FMarkupReader walks them once,
 * from Read through ReadClass and ReadBody to the property and function readers, which share one
 * forward-moving position. The first construct it cannot accept throws through Fail, so a caller
 * gets the whole list or none of it. CompareWithReflection renders both sides as strings in one
 * vocabulary and, unlike the reader, gathers mismatches instead of stopping at the first.
 */
#include "tests/game/HeaderMarkup.h"

#include "engine/object/Class.h"
#include "sim/commands/ClassCatalog.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

namespace
{
// Text is a copy, so a token does not depend on the source buffer. Line is where the token starts,
// counted from 1.
struct FToken
{
    std::string Text;
    int Line = 0;
};

// Looks at the first character alone, because the tokenizer has already gathered the rest of a
// word from letters, digits and underscores. Keywords pass too, so ParamName has to leave out
// const and unsigned itself.
bool IsIdentifier(std::string_view Text)
{
    return !Text.empty() && (std::isalpha(static_cast<unsigned char>(Text[0])) || Text[0] == '_');
}

// The cast matters: std::isalnum is undefined for negative values other than EOF, and a non-ASCII
// byte is negative where char is signed.
bool IsWordChar(char C)
{
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

bool Contains(const std::vector<std::string>& Words, std::string_view Word)
{
    return std::find(Words.begin(), Words.end(), Word) != Words.end();
}

// Callers use this as an exit and have no return after it: Next, for one, indexes Tokens right
// after its end check.
[[noreturn]] void Fail(const std::string& File, int Line, const std::string& What)
{
    throw FMarkupError(File + ":" + std::to_string(Line) + ": " + What);
}

/// Identifiers, numbers, strings and single punctuation ("::" kept whole). Comments and preprocessor
/// lines are dropped.
std::vector<FToken> Tokenize(std::string_view Text, const std::string& File)
{
    std::vector<FToken> Tokens;
    int Line = 1;
    bool bLineStart = true;
    size_t I = 0;
    while (I < Text.size())
    {
        const char C = Text[I];
        if (C == '\n' || std::isspace(static_cast<unsigned char>(C)))
        {
            // The comparison adds 1 for a line break and 0 for other blanks. Indentation leaves
            // bLineStart as it was, so an indented # still counts as first on its line.
            Line += C == '\n';
            bLineStart = bLineStart || C == '\n';
            ++I;
            continue;
        }
        const size_t Start = I;
        const int StartLine = Line;
        if (C == '#' && bLineStart)
        {
            for (; I < Text.size() && Text[I] != '\n'; ++I)
            {
                Line += Text[I] == '\\' && I + 1 < Text.size() && Text[I + 1] == '\n' ? (++I, 1) : 0;
            }
            continue;
        }
        bLineStart = false;
        if (Text.substr(I, 2) == "//")
        {
            I = std::min(Text.find('\n', I), Text.size());
            continue;
        }
        if (Text.substr(I, 2) == "/*")
        {
            const size_t End = Text.find("*/", I + 2);
            if (End == std::string_view::npos)
            {
                Fail(File, Line, "a comment that does not end");
            }
            Line += static_cast<int>(std::count(Text.begin() + I, Text.begin() + End, '\n'));
            I = End + 2;
            continue;
        }
        if (IsWordChar(C))
        {
            // A dot is taken in only after a leading digit: 1.5f is one token, while Owner.Name
            // becomes three.
            const bool bNumber = std::isdigit(static_cast<unsigned char>(C));
            while (I < Text.size() && (IsWordChar(Text[I]) || (bNumber && Text[I] == '.')))
            {
                ++I;
            }
        }
        else if (C == '"' || C == '\'')
        {
            for (++I; I < Text.size() && Text[I] != C; ++I)
            {
                if (Text[I] == '\n')
                {
                    Fail(File, Line, "a quoted text that does not end on its line");
                }
                I += Text[I] == '\\';
            }
            ++I;
        }
        else
        {
            // Splitting ">>" into two tokens is what lets the angle and depth counts below close
            // nested templates one level at a time. Keeping "::" whole means a lone ":" is not
            // part of a qualified name.
            I += Text.substr(I, 2) == "::" ? 2 : 1;
        }
        Tokens.push_back({std::string(Text.substr(Start, I - Start)), StartLine});
    }
    return Tokens;
}

/// Every macro of the platform's markup family: those the reader knows are handled where they may
/// stand, the rest are refused wherever they appear.
bool IsMarkup(std::string_view Text)
{
    // Built on the first call. The views refer to string literals, which last as long as the
    // program.
    static const std::set<std::string_view> Markup = {"UCLASS",
                                                      "UPROPERTY",
                                                      "UFUNCTION",
                                                      "USTRUCT",
                                                      "UENUM",
                                                      "UINTERFACE",
                                                      "UPARAM",
                                                      "UMETA",
                                                      "UDELEGATE",
                                                      "GENERATED_BODY",
                                                      "GENERATED_UCLASS_BODY",
                                                      "GENERATED_USTRUCT_BODY",
                                                      "DECLARE_CLASS"};
    return Markup.count(Text) != 0;
}

// Config is not listed because it needs a value; Specifiers accepts it in a branch of its own. A
// word added to one of these sets is accepted by the reader at once, so HeaderTerms, HeaderFlags
// or the class comparison must be able to express it as well.
const std::set<std::string> ClassSpecifiers = {"Abstract", "Transient", "NotPlaceable", "DefaultToInstanced"};
// Kept apart from the Blueprint words because a property may name one of each family but not two
// of the same.
const std::set<std::string> EditorSpecifiers = {"EditAnywhere", "EditDefaultsOnly", "EditInstanceOnly",
                                                "VisibleAnywhere", "VisibleDefaultsOnly"};
const std::set<std::string> BlueprintSpecifiers = {"BlueprintReadWrite", "BlueprintReadOnly"};
const std::set<std::string> FunctionSpecifiers = {"BlueprintCallable", "BlueprintPure"};

// Tokens does not change after construction, so references from Next and Peek stay valid while Pos
// moves on; ReadClass and ReadProperty hold such references across further reads. Pos is the index
// of the next unread token and only moves forward.
class FMarkupReader
{
public:
    FMarkupReader(std::string_view Text, const std::string& InFile)
        : File(InFile), Tokens(Tokenize(Text, InFile))
    {
    }

    // Ordinary code between classes is passed over token by token. ReadClass consumes everything
    // from the macro to the semicolon behind the class, so the loop resumes with what follows it.
    std::vector<FMarkupClass> Read()
    {
        std::vector<FMarkupClass> Classes;
        while (Pos < Tokens.size())
        {
            const FToken& Token = Tokens[Pos];
            if (Token.Text == "UCLASS")
            {
                Classes.push_back(ReadClass());
                continue;
            }
            if (IsMarkup(Token.Text))
            {
                Fail(File, Token.Line, Token.Text + " outside the body of a UCLASS class");
            }
            ++Pos;
        }
        return Classes;
    }

private:
    const FToken& Peek() const
    {
        static const FToken End{"end of file", 0};
        return Pos < Tokens.size() ? Tokens[Pos] : End;
    }
    // False past the end for whatever text is asked. A loop waiting for a token must therefore
    // advance through Next, which throws when the tokens run out, or it would not finish.
    bool At(std::string_view Text) const { return Pos < Tokens.size() && Tokens[Pos].Text == Text; }
    int LastLine() const { return Tokens.empty() ? 1 : Tokens.back().Line; }

    // For reading inside something already opened. The error points at OpenedAt, the line where
    // the construct began, because the end of the file would not show which one was left open.
    const FToken& Next(int OpenedAt, const char* What)
    {
        if (Pos >= Tokens.size())
        {
            Fail(File, OpenedAt, std::string(What) + " that does not end");
        }
        return Tokens[Pos++];
    }

    // Consumes the token on a match, so a run of calls spells out a required sequence, as
    // ReadClass does for ':', 'public' and '{'.
    void Expect(std::string_view Text, const std::string& Where)
    {
        if (!At(Text))
        {
            Fail(File, Pos < Tokens.size() ? Peek().Line : LastLine(),
                 "expected '" + std::string(Text) + "' " + Where + ", found '" + Peek().Text + "'");
        }
        ++Pos;
    }

    // Markup macros are spelled like names and need their own test; without it "class UPROPERTY"
    // would be read as a class of that name.
    std::string Identifier(const std::string& Where)
    {
        if (!IsIdentifier(Peek().Text) || IsMarkup(Peek().Text))
        {
            Fail(File, Pos < Tokens.size() ? Peek().Line : LastLine(),
                 "expected a name " + Where + ", found '" + Peek().Text + "'");
        }
        return Tokens[Pos++].Text;
    }

    /// "(A, B, Config=Name)" after a markup macro; every word must be one of Known.
    std::vector<std::string> Specifiers(const std::string& Macro, int Line,
                                        const std::set<std::string>& Known, bool bConfigAllowed)
    {
        Expect("(", "after " + Macro);
        std::vector<std::string> Words;
        // Empty parentheses skip the loop and give an empty list, which is valid for each of the
        // three macros.
        while (!At(")"))
        {
            const FToken& Word = Next(Line, (Macro + "(").c_str());
            std::string Specifier = Word.Text;
            // For Config=Game, Word is Config, the '=' is stepped over and Specifier grows to
            // "Config=Game". A bare Config goes to the Known check instead and is refused, as no
            // set holds it.
            if (At("="))
            {
                if (!(bConfigAllowed && Word.Text == "Config"))
                {
                    Fail(File, Word.Line, Macro + " specifier " + Word.Text + "=... is not understood");
                }
                ++Pos;
                Specifier += "=" + Identifier("after Config=");
            }
            else if (!Known.count(Specifier))
            {
                Fail(File, Word.Line, Macro + " specifier '" + Specifier + "' is not understood");
            }
            if (Contains(Words, Specifier))
            {
                Fail(File, Word.Line, Macro + " names " + Specifier + " twice");
            }
            Words.push_back(Specifier);
            if (At(","))
            {
                ++Pos;
                continue;
            }
            if (!At(")"))
            {
                Fail(File, Word.Line,
                     "expected ',' or ')' in " + Macro + "(...), found '" + Peek().Text + "'");
            }
        }
        // The loop ends standing on the ')', which still has to be consumed.
        ++Pos;
        return Words;
    }

    // Called with Pos on the UCLASS token. The accepted shape is fixed: class or struct, a name,
    // an optional final, one public base, a body. A second base fails at the '{' check, where a
    // comma stands, and a struct too must write public.
    FMarkupClass ReadClass()
    {
        FMarkupClass Class;
        Class.File = File;
        Class.Line = Tokens[Pos++].Line;
        Class.Specifiers = Specifiers("UCLASS", Class.Line, ClassSpecifiers, true);
        const FToken& Key = Next(Class.Line, "UCLASS");
        if (Key.Text != "class" && Key.Text != "struct")
        {
            Fail(File, Key.Line, "UCLASS is followed by '" + Key.Text + "', not by a class");
        }
        Class.Name = Identifier("after " + Key.Text);
        if (At("final"))
        {
            ++Pos;
        }
        Expect(":", "after " + Class.Name + ": a reflected class has a base");
        Expect("public", "before the base of " + Class.Name);
        Class.Base = Identifier("as the base of " + Class.Name);
        Expect("{", "to open the body of " + Class.Name);
        // Members ahead of the first access label get the language's default: public in a struct,
        // private in a class.
        ReadBody(Class, Key.Text == "struct" ? "public" : "private");
        Expect(";", "after the body of " + Class.Name);
        return Class;
    }

    // Access is a local copy that follows the section labels and is stamped on each marked member.
    // Unmarked members are not parsed; their tokens simply fall through the loop.
    void ReadBody(FMarkupClass& Class, std::string Access)
    {
        while (true)
        {
            const FToken& Token = Next(Class.Line, ("the body of " + Class.Name).c_str());
            const std::string& Text = Token.Text;
            if (Text == "}")
            {
                return;
            }
            if ((Text == "public" || Text == "protected" || Text == "private") && At(":"))
            {
                Access = Text;
                ++Pos;
            }
            else if (Text == "DECLARE_CLASS")
            {
                // The first argument must be the enclosing class. The second is just recorded here
                // and is held against Base later, in CompareWithReflection.
                Expect("(", "after DECLARE_CLASS");
                const std::string Name = Identifier("in DECLARE_CLASS");
                if (Name != Class.Name)
                {
                    Fail(File, Token.Line, "DECLARE_CLASS names " + Name + " inside " + Class.Name);
                }
                Expect(",", "after the class in DECLARE_CLASS");
                Class.DeclaredSuper = Identifier("as the super class in DECLARE_CLASS");
                Expect(")", "after DECLARE_CLASS's super class");
                // The macro leaves the body public.
                Access = "public";
            }
            else if (Text == "UPROPERTY")
            {
                Class.Properties.push_back(ReadProperty(Token.Line, Access));
            }
            else if (Text == "UFUNCTION")
            {
                Class.Functions.push_back(ReadFunction(Token.Line, Access));
            }
            else if (IsMarkup(Text))
            {
                Fail(File, Token.Line, Text + " is not understood in a class body");
            }
            else if (Text == "{")
            {
                // Takes in inline bodies and nested types whole. Otherwise their '}' would be
                // mistaken for the end of the class.
                SkipNested(Token.Line);
            }
        }
    }

    /// Past the '{' at OpenedAt, to after its '}'. Markup inside is refused.
    void SkipNested(int OpenedAt)
    {
        // Depth starts at 1 for the brace the caller has consumed. The rest of "{ if (X) { } }"
        // takes it to 2, 1 and 0, and reading stops right after the last brace.
        for (int Depth = 1; Depth > 0;)
        {
            const FToken& Token = Next(OpenedAt, "a brace");
            if (IsMarkup(Token.Text))
            {
                Fail(File, Token.Line, Token.Text + " inside a nested scope");
            }
            Depth += Token.Text == "{" ? 1 : Token.Text == "}" ? -1 : 0;
        }
    }

    /// To after the ';' that ends an initialiser, across nested brackets.
    void SkipInitializer(int OpenedAt)
    {
        // A semicolon ends the initialiser only at depth 0, so statements inside a lambda do not.
        // In "[] { return 1; }();" the first semicolon is met at depth 1 and passed over, the
        // second at depth 0.
        for (int Depth = 0;;)
        {
            const FToken& Token = Next(OpenedAt, "an initialiser");
            if (Depth == 0 && Token.Text == ";")
            {
                return;
            }
            Depth += (Token.Text == "(" || Token.Text == "{")   ? 1
                     : (Token.Text == ")" || Token.Text == "}") ? -1
                                                                : 0;
        }
    }

    FMarkupProperty ReadProperty(int Line, const std::string& Access)
    {
        FMarkupProperty Property;
        Property.Line = Line;
        Property.Access = Access;
        std::set<std::string> Known = EditorSpecifiers;
        Known.insert(BlueprintSpecifiers.begin(), BlueprintSpecifiers.end());
        Known.insert("Transient");
        Property.Specifiers = Specifiers("UPROPERTY", Line, Known, false);
        // "EditAnywhere, BlueprintReadOnly" passes with one word of each family; "EditAnywhere,
        // VisibleAnywhere" counts 2 in the first and fails. HeaderTerms relies on this, as it
        // keeps one word per family.
        for (const std::set<std::string>* Family : {&EditorSpecifiers, &BlueprintSpecifiers})
        {
            if (std::count_if(Property.Specifiers.begin(), Property.Specifiers.end(),
                              [Family](const std::string& Word) { return Family->count(Word) != 0; }) > 1)
            {
                Fail(File, Line, "UPROPERTY names two accesses of one kind");
            }
        }
        // The type is not parsed: the last identifier before ';', '=' or '{' is the name.
        // "TMap<FName, int32> Counts;" sets Name to TMap, FName, int32 and finally Counts. Its
        // comma passes because Angle is 1 there; at 0 a comma would begin a second member, which
        // is refused.
        for (int Angle = 0;;)
        {
            const FToken& Token = Next(Line, "a UPROPERTY declaration");
            const std::string& Text = Token.Text;
            if (Text == ";")
            {
                break;
            }
            if (Text == "=" || Text == "{")
            {
                // The two helpers stop at different places. SkipInitializer consumes the ';'
                // itself, while SkipNested stops behind the '}', so the semicolon must still be
                // expected after a brace.
                Text == "{" ? SkipNested(Token.Line) : SkipInitializer(Token.Line);
                if (Text == "{")
                {
                    Expect(";", "after the initialiser of " + Property.Name);
                }
                break;
            }
            if (Text == "(")
            {
                Fail(File, Token.Line,
                     "UPROPERTY on a function, not a data member (UFUNCTION marks functions)");
            }
            // A lone ':' here means a bit-field.
            if (Text == "static" || Text == ":" || (Text == "," && Angle == 0) || IsMarkup(Text))
            {
                Fail(File, Token.Line,
                     "UPROPERTY on a declaration this reader does not understand ('" + Text + "')");
            }
            Angle += Text == "<" ? 1 : Text == ">" ? -1 : 0;
            if (IsIdentifier(Text))
            {
                Property.Name = Text;
            }
        }
        if (Property.Name.empty())
        {
            Fail(File, Line, "UPROPERTY on a declaration without a name");
        }
        return Property;
    }

    // As with properties, the last identifier wins, here before the '(': "virtual TArray<int32>
    // GetItems(" gives GetItems. Meeting ';', '=' or '{' first means there is no parameter list,
    // so the member is data.
    FMarkupFunction ReadFunction(int Line, const std::string& Access)
    {
        FMarkupFunction Function;
        Function.Line = Line;
        Function.Access = Access;
        Function.Specifiers = Specifiers("UFUNCTION", Line, FunctionSpecifiers, false);
        while (true)
        {
            const FToken& Token = Next(Line, "a UFUNCTION declaration");
            if (Token.Text == "(")
            {
                break;
            }
            if (Token.Text == ";" || Token.Text == "=" || Token.Text == "{")
            {
                Fail(File, Token.Line,
                     "UFUNCTION on a data member, not a function (UPROPERTY marks members)");
            }
            if (Token.Text == "static" || Token.Text == "operator" || IsMarkup(Token.Text))
            {
                Fail(File, Token.Line,
                     "UFUNCTION on a declaration this reader does not understand ('" + Token.Text + "')");
            }
            if (IsIdentifier(Token.Text))
            {
                Function.Name = Token.Text;
            }
        }
        ReadParams(Function);
        // The qualifiers may come in whatever order. The result is or-ed so that the override in
        // "const override" does not reset what const has set.
        for (; At("const") || At("override") || At("final"); ++Pos)
        {
            Function.bConst = Function.bConst || At("const");
        }
        // An inline body is skipped, with markup inside it refused. Without a body a ';' must
        // follow directly, so a pure virtual "= 0" is an error.
        if (At("{"))
        {
            ++Pos;
            SkipNested(Line);
        }
        else
        {
            Expect(";", "after the declaration of " + Function.Name);
        }
        return Function;
    }

    /// From after '(' to after the matching ')'.
    void ReadParams(FMarkupFunction& Function)
    {
        std::vector<FToken> Param;
        // Tells "()" from a list whose last parameter is still pending: with nothing read, the ')'
        // adds no entry. After a comma it is true, so "(int32 A,)" hands ParamName an empty
        // parameter, which it refuses.
        bool bAny = false;
        for (int Depth = 0;;)
        {
            const FToken& Token = Next(Function.Line, "a parameter list");
            // Separators count only outside nested brackets. "TMap<FName, int32> M, float S =
            // Max(1, 2)" has three commas, but those inside <> and () are met at depth 1, so the
            // result is two parameters, M and S.
            const bool bEnd = Depth == 0 && (Token.Text == ")" || Token.Text == ",");
            if (bEnd && (bAny || Token.Text == ","))
            {
                Function.Params.push_back(ParamName(Function, Param));
                Param.clear();
            }
            if (bEnd && Token.Text == ")")
            {
                return;
            }
            bAny = true;
            if (!bEnd)
            {
                Depth += (Token.Text == "(" || Token.Text == "<" || Token.Text == "{")   ? 1
                         : (Token.Text == ")" || Token.Text == ">" || Token.Text == "}") ? -1
                                                                                         : 0;
                Param.push_back(Token);
            }
        }
    }

    // Cuts the default value off, then wants a type and a name: "const FString& Text" counts
    // FString and Text and returns Text, while "const FVector&" counts 1 and fails.
    // "TArray<int32>" counts 2 but ends in '>', which the second test catches.
    std::string ParamName(const FMarkupFunction& Function, const std::vector<FToken>& Param) const
    {
        const auto Default =
            std::find_if(Param.begin(), Param.end(), [](const FToken& T) { return T.Text == "="; });
        const std::vector<FToken> Declared(Param.begin(), Default);
        const auto Names =
            std::count_if(Declared.begin(), Declared.end(),
                          [](const FToken& T)
                          { return IsIdentifier(T.Text) && T.Text != "const" && T.Text != "unsigned"; });
        // The count must be tested first: for an empty parameter it is 0, and back() on an empty
        // vector would be undefined.
        if (Names < 2 || !IsIdentifier(Declared.back().Text))
        {
            Fail(File, Function.Line, "a parameter of " + Function.Name + " without a name");
        }
        return Declared.back().Text;
    }

    std::string File;
    std::vector<FToken> Tokens;
    size_t Pos = 0;
};

// The placeholder keeps an empty list visible in a message, and two empty lists still compare
// equal.
std::string Join(const std::vector<std::string>& Words)
{
    if (Words.empty())
    {
        return "(none)";
    }
    std::string Text;
    for (const std::string& Word : Words)
    {
        Text += (Text.empty() ? "" : ", ") + Word;
    }
    return Text;
}

// Takes a copy, so the caller's list keeps its declaration order.
std::vector<std::string> Sorted(std::vector<std::string> Words)
{
    std::sort(Words.begin(), Words.end());
    return Words;
}

// Turns the word lists from Catalog into the type the header side uses. An element that is not a
// string makes get throw.
std::vector<std::string> Strings(const nlohmann::json& Words)
{
    std::vector<std::string> Out;
    for (const auto& Word : Words)
    {
        Out.push_back(Word.get<std::string>());
    }
    return Out;
}

// The reflected side is read from one flag, CPF_Protected, so it cannot tell private from
// protected; both are compared as protected.
std::string AccessTerm(const std::string& Access)
{
    return Access == "public" ? "public" : "protected";
}

// HeaderTerms and ReflectedTerms both build their text here, so equal facts give equal strings and
// one comparison covers them. A change of wording reaches both sides together.
std::string PropertyTerms(const std::string& Editor, const std::string& Blueprint, const std::string& Access,
                          bool bTransient, const std::vector<std::string>& Others)
{
    return "editor " + Editor + ", Blueprint " + Blueprint + ", " + Access +
           (bTransient ? ", Transient" : "") + (Others.empty() ? "" : ", also " + Join(Others));
}

// EditAnywhere and BlueprintReadOnly in a public section give "editor EditAnywhere, Blueprint
// ReadOnly, public": the nine letters of "Blueprint" are cut from the word. Transient is in
// neither family and is looked up separately.
std::string HeaderTerms(const FMarkupProperty& Property)
{
    std::string Editor = "None";
    std::string Blueprint = "None";
    for (const std::string& Word : Property.Specifiers)
    {
        if (EditorSpecifiers.count(Word))
        {
            Editor = Word;
        }
        else if (BlueprintSpecifiers.count(Word))
        {
            Blueprint = Word.substr(std::string("Blueprint").size());
        }
    }
    return PropertyTerms(Editor, Blueprint, AccessTerm(Property.Access),
                         Contains(Property.Specifiers, "Transient"), {});
}

std::string ReflectedTerms(const FProperty& Property)
{
    // What the specifiers and the section say, and the component markers the engine adds on its own.
    constexpr uint64 Described = CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance |
                                 CPF_DisableEditOnTemplate | CPF_BlueprintVisible | CPF_BlueprintReadOnly |
                                 CPF_Protected | CPF_Transient | CPF_InstancedReference | CPF_ExportObject;
    // Flags outside Described are passed on as Others. The header side passes none, so a leftover
    // flag appears as ", also ..." and makes the two texts differ.
    const uint64 Flags = Property.PropertyFlags;
    return PropertyTerms(Catalog::EditorAccess(Flags), Catalog::BlueprintAccess(Flags),
                         Property.HasAnyPropertyFlags(CPF_Protected) ? "protected" : "public",
                         Property.HasAnyPropertyFlags(CPF_Transient),
                         Strings(Catalog::PropertyFlagWords(Flags & ~Described)));
}

// Gives the flag words a marked function is expected to have, whether or not it is virtual. A
// public const function marked BlueprintPure yields BlueprintCallable, BlueprintPure, Const,
// Final, Native, Public after sorting.
std::vector<std::string> HeaderFlags(const FMarkupFunction& Function)
{
    std::vector<std::string> Words = {"Native", "Final"};
    Words.push_back(Function.Access == "public"      ? "Public"
                    : Function.Access == "protected" ? "Protected"
                                                     : "Private");
    // Either accepted specifier implies callable, so BlueprintPure alone adds both words.
    if (!Function.Specifiers.empty())
    {
        Words.push_back("BlueprintCallable");
    }
    if (Contains(Function.Specifiers, "BlueprintPure"))
    {
        Words.push_back("BlueprintPure");
    }
    if (Function.bConst)
    {
        Words.push_back("Const");
    }
    return Sorted(Words);
}

// Reflection keeps the return value among the parameters, while the reader records no return type,
// so it is left out to make the lists comparable.
std::vector<std::string> InputParams(const UFunction& Function)
{
    std::vector<std::string> Names;
    for (const auto& Param : Function.GetParams())
    {
        if (!Param->HasAnyPropertyFlags(CPF_ReturnParm))
        {
            Names.push_back(*Param->Name);
        }
    }
    return Names;
}

// Keeps the order of Items, which the comparisons of declaration order depend on.
template <class T, class F>
std::vector<std::string> Names(const std::vector<T>& Items, F&& NameOf)
{
    std::vector<std::string> Out;
    for (const T& Item : Items)
    {
        Out.push_back(NameOf(Item));
    }
    return Out;
}

// Searches the properties this class itself holds and gives null when the name is absent. The
// caller can then skip the member, because the comparison of name lists has already reported it.
const FProperty* FindOwnProperty(const UClass& Class, const std::string& Name)
{
    for (const auto& Property : Class.GetProperties())
    {
        if (Property->Name == Name.c_str())
        {
            return Property.get();
        }
    }
    return nullptr;
}

const UFunction* FindOwnFunction(const UClass& Class, const std::string& Name)
{
    for (const UFunction* Function : Class.GetFunctions())
    {
        if (Function->GetName() == Name.c_str())
        {
            return Function;
        }
    }
    return nullptr;
}
} // namespace

std::vector<FMarkupClass> ReadHeaderMarkup(std::string_view Text, const std::string& File)
{
    return FMarkupReader(Text, File).Read();
}

std::vector<std::string> CompareWithReflection(const FMarkupClass& Markup, const UClass& Reflected)
{
    std::vector<std::string> Differences;
    // Adds a line only on a mismatch, so an empty result means agreement.
    auto Compare =
        [&](int Line, const std::string& What, const std::string& Header, const std::string& Reflection)
    {
        if (Header != Reflection)
        {
            Differences.push_back(Markup.File + ":" + std::to_string(Line) + ": " + Markup.Name + What +
                                  ": the header says " + Header + "; reflection holds " + Reflection);
        }
    };
    const UClass* Super = Reflected.GetSuperClass();
    // The header spells the base with its C++ prefix, so it is held against CppName and not the
    // registered name.
    Compare(Markup.Line, " super class", Markup.Base, Super ? *Super->CppName : "none");
    // Sets two parts of the header against each other, without reflection. A missing DECLARE_CLASS
    // is caught too: DeclaredSuper is then empty, and Base is not.
    if (Markup.DeclaredSuper != Markup.Base)
    {
        Differences.push_back(Markup.File + ":" + std::to_string(Markup.Line) + ": " + Markup.Name +
                              " derives from " + Markup.Base + " but DECLARE_CLASS names " +
                              (Markup.DeclaredSuper.empty() ? "nothing" : Markup.DeclaredSuper) +
                              " as its super class");
    }

    std::vector<std::string> ClassWords;
    // Without a Config= specifier the class is expected to inherit its super class's config name;
    // with one, the value behind the '=' replaces it. The specifier stays out of ClassWords
    // because it is compared separately.
    std::string Config = Super ? *Super->ClassConfigName : "";
    for (const std::string& Word : Markup.Specifiers)
    {
        if (Word.starts_with("Config="))
        {
            Config = Word.substr(std::string("Config=").size());
        }
        else
        {
            ClassWords.push_back(Word);
        }
    }
    // Leaves the flags the class adds itself. Native goes because no specifier stands for it, and
    // inheritable flags the super class also has go because the header is not expected to repeat
    // them.
    const uint32 Own =
        Reflected.ClassFlags & ~CLASS_Native & ~(Super ? Super->ClassFlags & CLASS_Inherit : 0);
    Compare(Markup.Line, " class specifiers", Join(Sorted(ClassWords)),
            Join(Sorted(Strings(Catalog::ClassFlagWords(Own)))));
    Compare(Markup.Line, " config name", Config, *Reflected.ClassConfigName);

    // Neither side is sorted, so members registered in another order than they are declared count
    // as a difference.
    const auto HeaderProperties = Names(Markup.Properties, [](const FMarkupProperty& P) { return P.Name; });
    Compare(Markup.Line, " properties", Join(HeaderProperties),
            Join(Names(Reflected.GetProperties(), [](const auto& P) { return std::string(*P->Name); })));
    for (const FMarkupProperty& Property : Markup.Properties)
    {
        if (const FProperty* Found = FindOwnProperty(Reflected, Property.Name))
        {
            Compare(Property.Line, "." + Property.Name, HeaderTerms(Property), ReflectedTerms(*Found));
        }
    }

    const auto HeaderFunctions = Names(Markup.Functions, [](const FMarkupFunction& F) { return F.Name; });
    Compare(
        Markup.Line, " functions", Join(HeaderFunctions),
        Join(Names(Reflected.GetFunctions(), [](const UFunction* F) { return std::string(*F->GetName()); })));
    for (const FMarkupFunction& Function : Markup.Functions)
    {
        if (const UFunction* Found = FindOwnFunction(Reflected, Function.Name))
        {
            Compare(Function.Line, "." + Function.Name + " flags", Join(HeaderFlags(Function)),
                    Join(Sorted(Strings(Catalog::FunctionFlagWords(Found->FunctionFlags)))));
            Compare(Function.Line, "." + Function.Name + " parameters", Join(Function.Params),
                    Join(InputParams(*Found)));
        }
    }
    // Only the header side is sorted, so the table itself must already be in std::sort's order.
    // Functions declared as Tick, Fire must be listed as "Tick, Fire" above but as "Fire, Tick"
    // here.
    Compare(
        Markup.Line, " native function table (alphabetical)", Join(Sorted(HeaderFunctions)),
        Join(Names(Reflected.GetNativeFunctionTable(), [](const auto& E) { return std::string(*E.Name); })));
    return Differences;
}
